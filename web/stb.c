// The stb image reader and writer, compiled once for the browser build from Debian's headers (the
// native build links Debian's libstb, which holds them already).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
