#include "platform/physics/TreeBroadphase.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// The lists of proxies by the step they last moved in (Bullet keeps them doubly linked through
// links[0] / links[1]; a proxy not moved for two steps goes to the tree of resting objects).
void Unlink(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) item->links[0]->links[1] = item->links[1];
    else list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

void LinkFirst(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

static_assert(sizeof(btScalar) == 4, "the box test reads Bullet's boxes as four floats");

#if defined(__SSE2__)
// Bullet's box overlap (min <= other max and max >= other min on x, y and z, false for NaN), on all
// three axes at once; the fourth lane is padding.
using Box = __m128;
inline Box Load(const btScalar* p) { return _mm_load_ps(p); }
inline bool Overlap(const btDbvtVolume& v, Box mi, Box mx) {
    const __m128 ok = _mm_and_ps(_mm_cmple_ps(_mm_load_ps(v.Mins()), mx),
                                 _mm_cmple_ps(mi, _mm_load_ps(v.Maxs())));
    return (_mm_movemask_ps(ok) & 7) == 7;
}
inline void Prefetch(const void* p) { _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0); }
#else
// The same test one axis after another (ARM phones and other targets without SSE2).
using Box = const btScalar*;
inline Box Load(const btScalar* p) { return p; }
inline bool Overlap(const btDbvtVolume& v, Box mi, Box mx) {
    const btScalar *vmi = v.Mins(), *vmx = v.Maxs();
    return vmi[0] <= mx[0] && vmi[1] <= mx[1] && vmi[2] <= mx[2] && mi[0] <= vmx[0] && mi[1] <= vmx[1] &&
           mi[2] <= vmx[2];
}
inline void Prefetch(const void* p) { __builtin_prefetch(p); }
#endif

}  // namespace

void TreeBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher*) {
    // Bullet's own steps, in its order: the leaf moves from the resting tree to the moving one, is
    // re-filed when its bounds leave the stretched box (or jump away from it), and the proxy joins
    // the list of this step's movers.
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool moved = false;
    if (proxy->stage == STAGECOUNT) {
        m_sets[FIXED_SET].remove(proxy->leaf);
        proxy->leaf = m_sets[DYNAMIC_SET].insert(aabb, proxy);
        moved = true;
    } else {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, aabb)) {
            // The box is stretched ahead of the motion by half the proxy's size per axis.
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            if (delta[0] < 0) velocity[0] = -velocity[0];
            if (delta[1] < 0) velocity[1] = -velocity[1];
            if (delta[2] < 0) velocity[2] = -velocity[2];
            if (m_sets[DYNAMIC_SET].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
                ++m_updates_done;
                moved = true;
            }
        } else {
            m_sets[DYNAMIC_SET].update(proxy->leaf, aabb);
            ++m_updates_done;
            moved = true;
        }
    }
    Unlink(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    LinkFirst(proxy, m_stageRoots[m_stageCurrent]);
    if (!moved) return;
    m_needcleanup = true;
    if (m_deferedcollide) return;  // the step's collide pass finds the pairs then
    Walk(m_sets[FIXED_SET].m_root, proxy->leaf);
    Walk(m_sets[DYNAMIC_SET].m_root, proxy->leaf);
}

void TreeBroadphase::Walk(const btDbvtNode* root, const btDbvtNode* moved) {
    if (!root) return;
    const Box mi = Load(moved->volume.Mins());
    const Box mx = Load(moved->volume.Maxs());
    // Depth first, the later child first (Bullet pushes both children and takes the last pushed):
    // leaves are offered in Bullet's order. The stack holds at most one node per level plus one.
    if (stack_.size() < 64) stack_.resize(64);
    const btDbvtNode** stack = &stack_[0];
    int top = 0, room = stack_.size();
    stack[top++] = root;
    while (top > 0) {
        const btDbvtNode* n = stack[--top];
        if (n == moved) continue;
        if (!Overlap(n->volume, mi, mx)) continue;
        if (n->isinternal()) {
            if (top + 2 > room) {
                stack_.resize(room * 2);
                stack = &stack_[0];
                room = stack_.size();
            }
            // The first child is taken only after the second's whole subtree: fetch it meanwhile.
            Prefetch(n->childs[0]);
            stack[top++] = n->childs[0];
            stack[top++] = n->childs[1];
            continue;
        }
        m_paircache->addOverlappingPair(static_cast<btBroadphaseProxy*>(n->data),
                                        static_cast<btBroadphaseProxy*>(moved->data));
        ++m_newpairs;
    }
}

}  // namespace engine
