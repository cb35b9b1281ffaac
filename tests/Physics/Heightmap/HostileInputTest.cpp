// Every terrain entry point fed with hostile numbers: nothing is read or written out of
// range (the sanitizers watch), nothing hangs, nothing ends the process.
#include <climits>
#include <cmath>
#include <limits>

#include "Physics/Heightmap/HeightmapClusterEditable.h"
#include "Physics/Heightmap/TerrainClasses.h"
#include "TerrainTestSupport.h"
#include "support/ClassRegistry.h"

using namespace terraintest;

namespace {

const float badFloats[] = {0.0f, -1.0f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY,
                           0.5f, 16.0f, -16.0f, 3.4e38f};
const int badInts[] = {0, -1, 1, 16, -16, INT_MAX, INT_MIN, 1 << 20};
int neg(int i) { return i == INT_MIN ? INT_MAX : -i; }

TEST(TerrainHostileInput, QueriesEditsAndToolsStayInRange) {
    std::vector<ClassRegInfo> classes;
    appendTerrainClasses(classes);
    kzrtest::ScopedClassRegistry registry(classes);
    EventCapture events;
    LogCapture log;
    auto* c = new HeightmapClusterEditable();
    // Nothing set up yet: every call must still be harmless.
    for (int round = 0; round < 2; ++round) {
        for (float f : badFloats) {
            Vec3 n, p0, p1, p2, hit, corners[4];
            unsigned char m = 0;
            float d = 0;
            bool lower;
            IHeightmapCluster* base = c;
            base->getHeightInWorldCoords(f, -f);
            base->getHeightAndNormalInWorldCoords(f, f, n, m);
            base->getNormalInWorldCoords(-f, f, n);
            base->getTriangleAndNormalAndMaterialInWorldCoords(f, 1, n, p0, p1, p2, m);
            base->getSquareInWorldCoords(1, f, corners, lower);
            base->getMaterialInWorldCoords(f, f);
            base->getWaterLevelInWorldCoords(f, 0);
            base->intersectRayInWorldCoords(Vec3(f, 50, -f), Vec3(-f, -50, f), hit, d, n, m, true);
            base->intersectRayInWorldCoords(Vec3(1, f, 1), Vec3(1, -f, 1), hit, d, n, m, true);
            c->setHeightInWorldCoords(f, f, f);
            c->addWorldScaledHeightInWorldCoords(f, -f, f, 3);
            for (int i : badInts) {
                int sx = 0, sz = 0;
                c->getSectorOfWorldCoords(f, static_cast<float>(i), &sx, &sz);
                c->getHeightmapInSector(i, neg(i));
            }
            c->smoothEdges(static_cast<int>(std::fmod(std::fabs(f == f ? f : 0.0f), 8.0f)), f, f);
        }
        // Brushes: centres far out and radii that are not numbers, negative or huge (the
        // huge ones are clipped to the world square).
        for (int i : {0, INT_MAX, INT_MIN, 5}) {
            for (float r : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 1e30f, INFINITY, 3.0f}) {
                for (float strength : {1.0f, std::numeric_limits<float>::quiet_NaN(), -1e30f}) {
                    c->modifyHeight(i, neg(i), r, strength, 3);
                    c->setHeight(i, i, r, strength, strength, 3);
                    c->random(i, i, r, strength, 3);
                }
                c->smooth(neg(i), i, r, 1.0f, 3);
            }
        }
        c->stitchEdges();
        c->intersectCameraRay();
        c->compileWaterMeshesIntoHeightmap();
        if (round == 0) {
            // Then a small cluster whose heightmaps mix sizes, depths and scales.
            c->setClusterSize(3);
            c->setHeightmapSize(16);
            const int sizes[] = {17, 2, 9, 17, 3, 4, 5, 17, 6};
            int k = 0;
            for (int z = -1; z <= 1; ++z)
                for (int x = -1; x <= 1; ++x, ++k) {
                    c->addHeightmap("Heightmap", x, z);
                    auto* h = dynamic_cast<HeightmapEditable*>(c->getActiveHeightmap());
                    h->setSize(sizes[k], sizes[k]);
                    h->setBitResolution(k % 2 ? 8 : 16);
                    h->setScale(Vec3(k == 4 ? 1.0f : 16.0f / (sizes[k] - 1), 0.1f * (k + 1), 16.0f / (sizes[k] - 1)));
                    h->setMaterialScale(1 + k % 3);
                    h->createHeightData(k * 3);
                    h->createMaterialData(k);
                }
        }
    }
    c->release();
}

TEST(TerrainHostileInput, HeightmapEntryPointsWithoutAndWithData) {
    for (int setup = 0; setup < 3; ++setup) {
        auto* h = new HeightmapEditable();
        if (setup > 0) {
            h->setSize(setup == 1 ? 2 : 33, setup == 1 ? 2 : 33);
            h->setBitResolution(setup == 1 ? 8 : 16);
            h->setScale(Vec3(setup == 1 ? 0.0f : 3.0f, 0.25f, 3.0f));
            h->createHeightData(7);
            h->createMaterialData(2);
        }
        for (float f : badFloats) {
            Vec3 n, p0, p1, p2, hit, corners[4];
            unsigned char m = 0;
            float d = 0, lo = 0, hi = 0;
            bool lower;
            h->getHeightInLocalCoords(f, f);
            h->getHeightAndNormalInWorldCoords(f, -f, n, m);
            h->setUsePhongNormalInterpolation(f > 0);
            h->getHeightAndNormalInLocalCoords(f, 1, n, m);
            h->getTriangleAndNormalAndMaterialInWorldCoords(1, f, n, p0, p1, p2, m);
            h->getSquareInWorldCoords(f, f, corners, lower);
            h->getMinMaxHeightInWorldCoords(f, f, -f, -f, lo, hi);
            h->getMinMaxHeightInLocalCoords(-f, -f, f, f, lo, hi);
            h->getWaterLevelInLocalCoords(f, f);
            h->intersectRayInLocalCoords(Vec3(f, 10, 0), Vec3(0, -10, f), hit, d, n, m, true);
            h->setHeightInLocalCoords(f, f, f, 3);
            h->setWorldScaledHeightInWorldCoords(f, 0, f, 3);
            for (int i : badInts) {
                h->getHeightFromGrid(i, neg(i));
                h->getMaterialFromGrid(neg(i), i);
                h->setMaterialInGrid(i, i, 1);
                h->setHeight(i, neg(i), static_cast<unsigned int>(i), 3);
                h->addHeight(neg(i), i, i, 3);
                h->getWaterLevelFromGrid(i, i);
            }
        }
        std::vector<IObject*> used;
        h->compileWaterMeshesIntoHeightmap(used);
        h->release();
    }
}

} // namespace
