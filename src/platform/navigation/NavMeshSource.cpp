#include "platform/navigation/NavMeshSource.h"

#include "platform/core/Scene.h"
#include "platform/navigation/NavMesh.h"

namespace engine {

// Makes sure the scene has a nav-mesh service, which builds in the scene's first frame at the
// latest, so the first enemy placement does not pay for the build.
void NavMeshSource::OnEnable() { scene().GetService<NavMesh>(); }

}  // namespace engine
