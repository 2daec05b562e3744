#pragma once
// The generated visual meshes of the game: roofs, window and door frames, lamp posts and lanterns,
// benches, trees, the train, the bicycle and the enemies' silhouettes. Each is built from a few
// solids (boxes, turned profiles, extrusions, lumpy blobs) and written as a Wavefront OBJ with
// normals and texture coordinates (in metres, so a material's _Tiling is repeats per metre). The same
// build always writes the same files: the shipped ones under assets/meshes are checked against it.
//
// Some meshes replace a scaled box or cylinder in place (a train car's body keeps its box collider):
// those are made for that scale ("unit space": metres divided by the object's scale), so that the
// object's scale stretches them back to metres. The description of each says which.
#include <string>
#include <vector>

namespace lt::meshgen {

struct Obj {
    std::string name;         ///< file stem: meshes/<name>.obj
    std::string description;  ///< what it is, where its origin sits, what scale it is made for
    std::string text;         ///< the OBJ file's contents
    int triangles = 0;
};

std::vector<std::string> names();
/// Builds the mesh `name`; false for a name not in names().
bool make(const std::string& name, Obj& out);

}  // namespace lt::meshgen
