#pragma once
// A ReadContext for values read outside the level loader (asset descriptors, settings applied after
// validation): it keeps the first problem as "/pointer: message" text and resolves no references.
#include <string>
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt {

class TextContext final : public ReadContext {
public:
    /// The first problem, or empty.
    const std::string& firstError() const { return m_first; }
    bool ok() const { return m_first.empty(); }

    void error(std::string_view message) override {
        if (!m_first.empty()) return;
        std::string at;
        for (const auto& p : m_path) at += "/" + p;
        m_first = (at.empty() ? "" : at + ": ") + std::string(message);
    }
    void push(std::string_view key) override { m_path.emplace_back(key); }
    void push(size_t index) override { m_path.push_back(std::to_string(index)); }
    void pop() override { m_path.pop_back(); }
    void deferObject(const std::string&, std::function<void(GameObject&)>) override {
        error("references are not allowed here");
    }
    void deferComponent(const std::string&, const std::string&, std::function<bool(Component&)>) override {
        error("references are not allowed here");
    }
    std::shared_ptr<void> asset(const std::string&, const Json&,
                                std::shared_ptr<void> (*)(const Json&, const std::string&, std::string&)) override {
        error("assets are not allowed here");
        return nullptr;
    }

private:
    std::vector<std::string> m_path;
    std::string m_first;
};

}  // namespace lt
