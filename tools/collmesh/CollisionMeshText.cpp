#include "CollisionMeshText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "Physics/Collision/Bsp.h"
#include "Physics/Collision/CollisionMeshTemplate.h"
#include "Physics/Collision/MeshStream.h"

namespace kzr::collmesh {

using kelo::ruv::Vec3;
using kelo::ruv::world::BspV8;
using kelo::ruv::world::CollisionFace;
using kelo::ruv::world::MeshReader;
using kelo::ruv::world::MeshWriter;

namespace {

struct Record {
    std::uint32_t index = 0;
    std::vector<Vec3> vertices;
    std::vector<std::uint16_t> vertexMaterials;
    std::vector<CollisionFace> faces;
    std::optional<std::pair<Vec3, Vec3>> box;
    enum class Tree { Build, None, Flag } tree = Tree::Build;
    std::uint8_t flag = '0';
    enum class Adjacency { Auto, None, List } adjacency = Adjacency::Auto;
    std::vector<std::int32_t> adjacencyList;
    std::optional<std::uint32_t> faceCount, vertexCount, adjacencyCount;
};

struct Geometry {
    std::vector<Record> records;
    std::optional<std::uint32_t> recordCount;
};

struct Template {
    std::vector<Geometry> geometries;
    std::optional<std::uint32_t> geometryCount;
};

struct Patch {
    std::uint64_t offset;
    std::string type;
    std::string value;
};

struct Description {
    std::uint32_t major = 0, minor = 8;
    std::optional<std::uint32_t> templateCount;
    std::vector<Template> templates;
    std::optional<std::uint64_t> truncate;
    std::vector<Patch> patches;
};

bool parseFloat(const std::string& s, float& v) {
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && !s.empty();
}

bool parseU64(const std::string& s, std::uint64_t& v) {
    if (s.empty() || s[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtoull(s.c_str(), &end, 0);
    return end && *end == '\0' && errno == 0;
}

bool parseU32(const std::string& s, std::uint32_t& v) {
    std::uint64_t w;
    if (!parseU64(s, w) || w > 0xFFFFFFFFull) return false;
    v = static_cast<std::uint32_t>(w);
    return true;
}

bool parseI32(const std::string& s, std::int32_t& v) {
    char* end = nullptr;
    const long long w = std::strtoll(s.c_str(), &end, 0);
    if (!end || *end != '\0' || s.empty() || w < INT32_MIN || w > INT32_MAX) return false;
    v = static_cast<std::int32_t>(w);
    return true;
}

bool parseU16(const std::string& s, std::uint16_t& v) {
    std::uint32_t w;
    if (!parseU32(s, w) || w > 0xFFFF) return false;
    v = static_cast<std::uint16_t>(w);
    return true;
}

bool parseDescription(const std::string& text, Description& d, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    Template* tpl = nullptr;
    Geometry* geom = nullptr;
    Record* rec = nullptr;
    bool header = false;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const std::string& k = w[0];
        if (k == "collisionmesh") {
            if (w.size() != 3 || !parseU32(w[1], d.major) || !parseU32(w[2], d.minor))
                return fail("collisionmesh <major> <minor>");
            header = true;
            continue;
        }
        if (!header) return fail("the description starts with collisionmesh <major> <minor>");
        if (k == "templatecount") {
            std::uint32_t n;
            if (w.size() != 2 || !parseU32(w[1], n)) return fail("templatecount <n>");
            d.templateCount = n;
        } else if (k == "template") {
            d.templates.emplace_back();
            tpl = &d.templates.back();
            geom = nullptr;
            rec = nullptr;
        } else if (k == "geometrycount") {
            std::uint32_t n;
            if (!tpl || w.size() != 2 || !parseU32(w[1], n)) return fail("geometrycount <n> inside a template");
            tpl->geometryCount = n;
        } else if (k == "geometry") {
            if (!tpl) return fail("geometry outside a template");
            tpl->geometries.emplace_back();
            geom = &tpl->geometries.back();
            rec = nullptr;
        } else if (k == "lodcount") {
            std::uint32_t n;
            if (!geom || w.size() != 2 || !parseU32(w[1], n)) return fail("lodcount <n> inside a geometry");
            geom->recordCount = n;
        } else if (k == "lod") {
            if (!geom) return fail("lod outside a geometry");
            geom->records.emplace_back();
            rec = &geom->records.back();
            rec->index = static_cast<std::uint32_t>(geom->records.size() - 1);
            if (w.size() == 2 && !parseU32(w[1], rec->index)) return fail("lod [index]");
            if (w.size() > 2) return fail("lod [index]");
        } else if (k == "truncate") {
            std::uint64_t n;
            if (w.size() != 2 || !parseU64(w[1], n)) return fail("truncate <bytes>");
            d.truncate = n;
        } else if (k == "patch") {
            std::uint64_t off;
            if (w.size() != 4 || !parseU64(w[1], off) ||
                (w[2] != "u8" && w[2] != "u16" && w[2] != "u32" && w[2] != "s32" && w[2] != "f32"))
                return fail("patch <offset> u8|u16|u32|s32|f32 <value>");
            d.patches.push_back({off, w[2], w[3]});
        } else if (!rec) {
            return fail("unknown or misplaced keyword '" + k + "'");
        } else if (k == "v") {
            Vec3 v;
            std::uint16_t m = 0;
            if ((w.size() != 4 && w.size() != 5) || !parseFloat(w[1], v.x) || !parseFloat(w[2], v.y) ||
                !parseFloat(w[3], v.z) || (w.size() == 5 && !parseU16(w[4], m)))
                return fail("v <x> <y> <z> [material]");
            rec->vertices.push_back(v);
            rec->vertexMaterials.push_back(m);
        } else if (k == "f") {
            CollisionFace f;
            if ((w.size() != 4 && w.size() != 5) || !parseU16(w[1], f.v[0]) || !parseU16(w[2], f.v[1]) ||
                !parseU16(w[3], f.v[2]) || (w.size() == 5 && !parseU16(w[4], f.material)))
                return fail("f <v0> <v1> <v2> [material]");
            rec->faces.push_back(f);
        } else if (k == "box") {
            Vec3 a, b;
            if (w.size() != 7 || !parseFloat(w[1], a.x) || !parseFloat(w[2], a.y) || !parseFloat(w[3], a.z) ||
                !parseFloat(w[4], b.x) || !parseFloat(w[5], b.y) || !parseFloat(w[6], b.z))
                return fail("box <min x y z> <max x y z>");
            rec->box = std::make_pair(a, b);
        } else if (k == "bsp") {
            if (w.size() == 2 && w[1] == "build") rec->tree = Record::Tree::Build;
            else if (w.size() == 2 && w[1] == "none") rec->tree = Record::Tree::None;
            else if (w.size() == 3 && w[1] == "flag") {
                std::uint32_t f;
                if (!parseU32(w[2], f) || f > 255) return fail("bsp flag <byte>");
                rec->tree = Record::Tree::Flag;
                rec->flag = static_cast<std::uint8_t>(f);
            } else return fail("bsp build|none|flag <byte>");
        } else if (k == "adjacency") {
            if (w.size() == 2 && w[1] == "auto") rec->adjacency = Record::Adjacency::Auto;
            else if (w.size() == 2 && w[1] == "none") rec->adjacency = Record::Adjacency::None;
            else {
                rec->adjacency = Record::Adjacency::List;
                for (std::size_t i = 1; i < w.size(); ++i) {
                    std::int32_t e;
                    if (!parseI32(w[i], e)) return fail("adjacency auto|none|<entries>");
                    rec->adjacencyList.push_back(e);
                }
            }
        } else if (k == "facecount" || k == "vertexcount" || k == "adjacencycount") {
            std::uint32_t n;
            if (w.size() != 2 || !parseU32(w[1], n)) return fail(k + " <n>");
            (k == "facecount" ? rec->faceCount : k == "vertexcount" ? rec->vertexCount : rec->adjacencyCount) = n;
        } else {
            return fail("unknown keyword '" + k + "'");
        }
    }
    if (!header) return fail("empty description");
    return true;
}

// Faces across each edge: the first other face that shares the edge's two vertices.
std::vector<std::int32_t> computeAdjacency(const std::vector<CollisionFace>& faces) {
    std::map<std::pair<int, int>, std::vector<int>> byEdge;
    for (std::size_t f = 0; f < faces.size(); ++f)
        for (int e = 0; e < 3; ++e) {
            int a = faces[f].v[e], b = faces[f].v[(e + 1) % 3];
            if (a > b) std::swap(a, b);
            byEdge[{a, b}].push_back(static_cast<int>(f));
        }
    std::vector<std::int32_t> out(3 * faces.size(), -1);
    for (std::size_t f = 0; f < faces.size(); ++f)
        for (int e = 0; e < 3; ++e) {
            int a = faces[f].v[e], b = faces[f].v[(e + 1) % 3];
            if (a > b) std::swap(a, b);
            for (int other : byEdge[{a, b}])
                if (other != static_cast<int>(f)) {
                    out[3 * f + e] = other;
                    break;
                }
        }
    return out;
}

bool newer(const Description& d, std::uint32_t minor) { return d.major != 0 || d.minor > minor; }

bool writeRecord(const Description& d, const Record& r, MeshWriter& out, std::string& error) {
    if (newer(d, 8)) out.u32(r.index);
    out.u32(r.faceCount.value_or(static_cast<std::uint32_t>(r.faces.size())));
    for (const CollisionFace& f : r.faces) {
        out.u16(f.v[0]);
        out.u16(f.v[1]);
        out.u16(f.v[2]);
        out.u16(f.material);
    }
    out.u32(r.vertexCount.value_or(static_cast<std::uint32_t>(r.vertices.size())));
    for (const Vec3& v : r.vertices) out.vec3(v);
    if (newer(d, 6))
        for (std::uint16_t m : r.vertexMaterials) out.u16(m);
    Vec3 mn(0, 0, 0), mx(0, 0, 0);
    if (r.box) {
        mn = r.box->first;
        mx = r.box->second;
    } else if (!r.vertices.empty()) {
        mn = mx = r.vertices[0];
        for (const Vec3& v : r.vertices)
            for (int k = 0; k < 3; ++k) {
                mn[k] = std::fmin(mn[k], v[k]);
                mx[k] = std::fmax(mx[k], v[k]);
            }
    }
    out.vec3(mn);
    out.vec3(mx);
    if (!newer(d, 7)) return true; // 0.7 and older carry no tree
    bool tree = false;
    if (r.tree == Record::Tree::Flag) {
        out.u8(r.flag);
        return true; // a hand-set flag writes no block
    }
    if (r.tree == Record::Tree::Build) {
        BspV8 bsp;
        if (bsp.build(&r.vertices, &r.faces, static_cast<int>(r.index))) {
            out.u8('1');
            bsp.save(out);
            tree = true;
        } else {
            error = "the tree of a record could not be built (see the log)";
            out.u8('0');
        }
    } else {
        out.u8('0');
    }
    if (tree && newer(d, 9) && r.adjacency != Record::Adjacency::None) {
        const std::vector<std::int32_t> entries =
            r.adjacency == Record::Adjacency::List ? r.adjacencyList : computeAdjacency(r.faces);
        out.u32(r.adjacencyCount.value_or(static_cast<std::uint32_t>(entries.size())));
        for (std::int32_t e : entries) out.s32(e);
    }
    return true;
}

void applyPatch(std::string& bytes, const Patch& p, std::string& error) {
    std::string raw;
    if (p.type == "f32") {
        float f;
        if (!parseFloat(p.value, f)) { error = "patch: bad float"; return; }
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        for (int i = 0; i < 4; ++i) raw.push_back(static_cast<char>(bits >> (8 * i)));
    } else {
        std::int64_t v = std::strtoll(p.value.c_str(), nullptr, 0);
        if (p.value.size() > 1 && p.value[0] != '-') v = static_cast<std::int64_t>(std::strtoull(p.value.c_str(), nullptr, 0));
        const int n = p.type == "u8" ? 1 : p.type == "u16" ? 2 : 4;
        for (int i = 0; i < n; ++i) raw.push_back(static_cast<char>(static_cast<std::uint64_t>(v) >> (8 * i)));
    }
    if (p.offset + raw.size() > bytes.size()) {
        error = "patch beyond the end of the file";
        return;
    }
    bytes.replace(p.offset, raw.size(), raw);
}

} // namespace

bool compileCollisionMeshText(const std::string& text, std::string& bytes, std::string& error) {
    Description d;
    bytes.clear();
    error.clear();
    if (!parseDescription(text, d, error)) return false;
    MeshWriter out(&bytes);
    out.u32(d.major);
    out.u32(d.minor);
    out.u32(d.templateCount.value_or(static_cast<std::uint32_t>(d.templates.size())));
    for (const Template& t : d.templates) {
        out.u32(t.geometryCount.value_or(static_cast<std::uint32_t>(t.geometries.size())));
        for (const Geometry& g : t.geometries) {
            out.u32(g.recordCount.value_or(static_cast<std::uint32_t>(g.records.size())));
            for (const Record& r : g.records)
                if (!writeRecord(d, r, out, error)) return false;
        }
    }
    for (const Patch& p : d.patches) {
        applyPatch(bytes, p, error);
        if (!error.empty()) return false;
    }
    if (d.truncate && *d.truncate < bytes.size()) bytes.resize(*d.truncate);
    return error.empty();
}

namespace {

std::string fmt(float v) {
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

} // namespace

bool dumpCollisionMesh(const std::string& bytes, std::string& text, std::string& error) {
    MeshReader in(bytes.data(), bytes.size());
    std::ostringstream o;
    std::uint32_t major = 0, minor = 0, count = 0;
    auto bad = [&](const char* where) {
        error = std::string(where) + ": " + (in.ok() ? std::string("count exceeds the file") : in.reason());
        return false;
    };
    if (!in.u32(major) || !in.u32(minor) || !in.u32(count)) return bad("header");
    auto newerThan = [&](std::uint32_t n) { return major != 0 || minor > n; };
    o << "collisionmesh " << major << " " << minor << "\n";
    if (!in.fits(count, 4)) return bad("header");
    for (std::uint32_t t = 0; t < count; ++t) {
        o << "template\n";
        std::uint32_t geoms = 0;
        if (!in.u32(geoms) || !in.fits(geoms, 4)) return bad("template");
        for (std::uint32_t g = 0; g < geoms; ++g) {
            o << "  geometry\n";
            std::uint32_t lods = 0;
            if (!in.u32(lods) || !in.fits(lods, 32)) return bad("geometry");
            for (std::uint32_t p = 0; p < lods; ++p) {
                std::uint32_t index = p, faces = 0, verts = 0;
                if (newerThan(8) && !in.u32(index)) return bad("lod");
                o << "    lod " << index << "\n";
                if (!in.u32(faces) || !in.fits(faces, 8)) return bad("faces");
                std::vector<CollisionFace> fs(faces);
                for (auto& f : fs)
                    if (!in.u16(f.v[0]) || !in.u16(f.v[1]) || !in.u16(f.v[2]) || !in.u16(f.material)) return bad("faces");
                if (!in.u32(verts) || !in.fits(verts, 12)) return bad("vertices");
                std::vector<Vec3> vs(verts);
                for (auto& v : vs)
                    if (!in.f32(v.x) || !in.f32(v.y) || !in.f32(v.z)) return bad("vertices");
                std::vector<std::uint16_t> ms(verts, 0);
                if (newerThan(6))
                    for (auto& m : ms)
                        if (!in.u16(m)) return bad("vertex materials");
                for (std::uint32_t i = 0; i < verts; ++i)
                    o << "      v " << fmt(vs[i].x) << " " << fmt(vs[i].y) << " " << fmt(vs[i].z) << " " << ms[i] << "\n";
                for (const auto& f : fs)
                    o << "      f " << f.v[0] << " " << f.v[1] << " " << f.v[2] << " " << f.material << "\n";
                Vec3 mn, mx;
                if (!in.f32(mn.x) || !in.f32(mn.y) || !in.f32(mn.z) || !in.f32(mx.x) || !in.f32(mx.y) || !in.f32(mx.z))
                    return bad("box");
                o << "      box " << fmt(mn.x) << " " << fmt(mn.y) << " " << fmt(mn.z) << " " << fmt(mx.x) << " "
                  << fmt(mx.y) << " " << fmt(mx.z) << "\n";
                if (!newerThan(7)) continue;
                std::uint8_t flag = 0;
                if (!in.u8(flag)) return bad("tree flag");
                if (flag != '1') {
                    o << (flag == '0' ? std::string("      bsp none\n") : "      bsp flag " + std::to_string(flag) + "\n");
                    continue;
                }
                std::uint32_t nodes = 0, refs = 0;
                if (!in.skip(24) || !in.u32(nodes) || !in.skip(16ull * nodes) || !in.u32(refs) || !in.skip(2ull * refs))
                    return bad("tree");
                o << "      bsp build   # the file's tree: " << nodes << " nodes, " << refs << " references\n";
                if (newerThan(9)) {
                    std::uint32_t n = 0;
                    if (!in.u32(n) || !in.fits(n, 4)) return bad("adjacency");
                    o << "      adjacency";
                    for (std::uint32_t i = 0; i < n; ++i) {
                        std::uint32_t e;
                        if (!in.u32(e)) return bad("adjacency");
                        o << " " << static_cast<std::int32_t>(e);
                    }
                    o << "\n";
                }
            }
        }
    }
    if (in.left() != 0) o << "# " << in.left() << " bytes follow the last template\n";
    text = o.str();
    return true;
}

bool convertCollisionMesh(const std::string& bytes, std::string& converted, std::string& error) {
    using kelo::ruv::world::CollisionMeshTemplate;
    MeshReader in(bytes.data(), bytes.size());
    std::uint32_t major = 0, minor = 0, count = 0;
    if (!in.u32(major) || !in.u32(minor) || !in.u32(count) || !in.fits(count, 4)) {
        error = "header: " + (in.ok() ? std::string("the template count exceeds the file") : in.reason());
        return false;
    }
    std::vector<CollisionMeshTemplate*> list;
    auto releaseAll = [&list] {
        for (CollisionMeshTemplate* t : list) t->release();
        list.clear();
    };
    std::size_t kept = 0; // templates up to the last one that loaded
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* t = new CollisionMeshTemplate;
        list.push_back(t);
        t->setVersionToLoad(major, minor);
        const bool ok = t->load(&in, nullptr, true);
        if (!t->getLoadError().empty()) {
            error = "template " + std::to_string(i) + ": " + t->getLoadError();
            releaseAll();
            return false;
        }
        if (ok) kept = i + 1;
    }
    // As the server keeps them: failed templates after the last good one are cut (when no
    // template loaded, none is cut, and the first one cannot be written).
    const std::size_t n = kept >= 1 ? kept : count;
    std::string out;
    MeshWriter w(&out);
    w.u32(0);
    w.u32(8);
    w.u32(static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        if (!list[i]->save(w)) {
            error = "template " + std::to_string(i) + " cannot be written as 0.8 (not loaded, or a gap in its records)";
            releaseAll();
            return false;
        }
    releaseAll();
    converted = std::move(out);
    return true;
}

} // namespace kzr::collmesh
