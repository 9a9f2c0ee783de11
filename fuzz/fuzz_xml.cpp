// XML documents (the cross-promotion developer files), walked the way a reader walks them.
#include <functional>

#include "FuzzKit.h"
#include "platform/io/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::XmlDocument doc;
    std::string error;
    if (!doc.Load(fuzzkit::Text(data, size), error)) return 0;
    std::function<void(const engine::XmlNode&, int)> walk = [&](const engine::XmlNode& n, int depth) {
        if (depth > 64) return;
        (void)n.name();
        (void)n.innerText();
        (void)n.attribute("id");
        for (const engine::XmlNode& c : n.children()) walk(c, depth + 1);
    };
    walk(doc.root(), 0);
    return 0;
}
