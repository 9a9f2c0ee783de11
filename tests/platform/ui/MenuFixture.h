// The fixture menu canvas (tests/fixtures/ui/scenes/Menu.json) loaded from content, with the
// counter component its buttons and drop-down are bound to.
#pragma once

#include "UiTestKit.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/TypeRegistry.h"

namespace uitest {

class ClickCounter : public Component {
public:
    int total = 0;
    int chosen = -1;
    void Add(int n) { total += n; }
    void Choose(int index) { chosen = index; }
    FIELDS(ClickCounter)
    METHODS(ClickCounter, Add, Choose)
};

inline void LoadMenu(UiScene& ui) {
    TypeRegistry::RegisterComponent<ClickCounter>();
    ContentLoader::LoadScene(ui.te.scene(), "scenes/Menu.json");
}

inline std::string MenuContent() { return testkit::FixturePath("ui"); }

}  // namespace uitest
