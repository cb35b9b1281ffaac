#include "TerrainText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kzrterrain {

namespace {

constexpr int MaxSide = 8193;
constexpr int MaxMaterialScale = 8;
constexpr int MaxClusterSize = 255;

struct Parser {
    std::vector<std::vector<std::string>> lines; // tokens per line
    std::vector<int> numbers;                    // source line number of each
    std::size_t at = 0;
    std::string error;

    bool fail(const std::string& what) {
        error = "line " + std::to_string(at < numbers.size() ? numbers[at] : (numbers.empty() ? 0 : numbers.back())) +
                ": " + what;
        return false;
    }
};

bool toFloat(const std::string& s, float& v) {
    std::istringstream in(s);
    in >> v;
    return in && in.peek() == EOF && std::isfinite(v);
}

bool toInt(const std::string& s, long long& v) {
    std::istringstream in(s);
    in >> v;
    return in && in.peek() == EOF;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string suffix(int x, int z) {
    std::string s;
    if (x < 0) s += 'L', s += static_cast<char>('0' - x);
    if (x > 0) s += 'R', s += static_cast<char>('0' + x);
    if (z < 0) s += 'U', s += static_cast<char>('0' - z);
    if (z > 0) s += 'D', s += static_cast<char>('0' + z);
    return s;
}

// Collects count numbers from the tokens after the current line's keyword and the lines
// that follow.
template <class T>
bool readNumbers(Parser& p, std::size_t firstToken, std::size_t count, long long lo, long long hi, std::vector<T>& out) {
    out.clear();
    std::size_t line = p.at, token = firstToken;
    while (out.size() < count) {
        if (token >= p.lines[line].size()) {
            ++line;
            token = 0;
            if (line >= p.lines.size()) {
                p.at = line - 1;
                return p.fail("the grid ends after " + std::to_string(out.size()) + " of " + std::to_string(count) +
                              " numbers");
            }
            continue;
        }
        long long v = 0;
        if (!toInt(p.lines[line][token], v) || v < lo || v > hi) {
            p.at = line;
            return p.fail("grid value '" + p.lines[line][token] + "' is not a whole number from " +
                          std::to_string(lo) + " to " + std::to_string(hi));
        }
        out.push_back(static_cast<T>(v));
        ++token;
    }
    if (token < p.lines[line].size()) {
        p.at = line;
        return p.fail("more numbers than the grid holds");
    }
    p.at = line;
    return true;
}

int maxSample(int bits) { return bits == 8 ? 255 : 65280; }

} // namespace

std::string heightFileName(const HeightmapText& h) {
    if (h.sectorX == 0 && h.sectorZ == 0) return "HeightmapPrimary.raw";
    return "HeightmapSecondary_" + suffix(h.sectorX, h.sectorZ) + ".raw";
}

std::string materialFileName(const HeightmapText& h) {
    if (h.sectorX == 0 && h.sectorZ == 0) return "HeightmapPrimary.mat";
    return "HeightmapSecondary_" + suffix(h.sectorX, h.sectorZ) + ".mat";
}

bool parseTerrainText(const std::string& text, TerrainText& out, std::string& error) {
    out = TerrainText();
    Parser p;
    {
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const std::size_t hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
            std::istringstream words(line);
            std::vector<std::string> tokens;
            for (std::string w; words >> w;) tokens.push_back(w);
            if (tokens.empty()) continue;
            p.lines.push_back(tokens);
            p.numbers.push_back(number);
        }
    }
    HeightmapText* hm = nullptr;
    std::vector<float> world; // heights of the current heightmap in world units
    auto finish = [&]() {
        if (!hm) return true;
        if (hm->size == 0) return p.fail("heightmap " + std::to_string(hm->sectorX) + " " +
                                         std::to_string(hm->sectorZ) + " has no size");
        if (world.empty()) world.assign(static_cast<std::size_t>(hm->size) * hm->size, 0.0f);
        hm->samples.resize(world.size());
        for (std::size_t i = 0; i < world.size(); ++i) {
            const double raw = std::floor(static_cast<double>(world[i]) / hm->scale[1] + 0.5);
            hm->samples[i] = static_cast<std::uint32_t>(std::clamp(raw, 0.0, static_cast<double>(maxSample(hm->bits))));
        }
        world.clear();
        return true;
    };
    for (p.at = 0; p.at < p.lines.size(); ++p.at) {
        const std::vector<std::string>& t = p.lines[p.at];
        const std::string& key = t[0];
        auto args = [&](std::size_t n) {
            if (t.size() == n + 1) return true;
            p.fail("'" + key + "' takes " + std::to_string(n) + " value(s)");
            return false;
        };
        float f[4] = {};
        long long i[2] = {};
        if (key == "heightmap") {
            if (!args(2) || !toInt(t[1], i[0]) || !toInt(t[2], i[1])) return error = p.error.empty() ? "line " + std::to_string(p.numbers[p.at]) + ": heightmap <x> <z>" : p.error, false;
            const int h = out.clusterSize / 2;
            if (std::llabs(i[0]) > h || std::llabs(i[1]) > h)
                return p.fail("sector " + t[1] + " " + t[2] + " lies outside a cluster of " +
                              std::to_string(out.clusterSize)), error = p.error, false;
            if (!finish()) return error = p.error, false;
            for (const HeightmapText& o : out.heightmaps)
                if (o.sectorX == i[0] && o.sectorZ == i[1]) return p.fail("sector given twice"), error = p.error, false;
            out.heightmaps.emplace_back();
            hm = &out.heightmaps.back();
            hm->sectorX = static_cast<int>(i[0]);
            hm->sectorZ = static_cast<int>(i[1]);
            continue;
        }
        if (!hm) {
            if (key == "cluster") {
                if (!args(1) || !toInt(t[1], i[0]) || i[0] < 1 || i[0] > MaxClusterSize || i[0] % 2 == 0)
                    return p.fail("cluster <odd size 1 to 255>"), error = p.error, false;
                out.clusterSize = static_cast<int>(i[0]);
            } else if (key == "sectorSize") {
                if (!args(1) || !toInt(t[1], i[0]) || i[0] < 1 || i[0] > (1 << 20))
                    return p.fail("sectorSize <1 to 1048576>"), error = p.error, false;
                out.sectorSize = static_cast<int>(i[0]);
            } else if (key == "seaWaterLevel") {
                if (!args(1) || !toFloat(t[1], f[0])) return p.fail("seaWaterLevel <number>"), error = p.error, false;
                out.seaWaterLevel = f[0];
            } else if (key == "directory") {
                if (!args(1) || t[1].find("..") != std::string::npos || t[1][0] == '/' || t[1][0] == '\\')
                    return p.fail("directory <relative path without ..>"), error = p.error, false;
                out.directory = t[1];
                if (out.directory.back() != '/' && out.directory.back() != '\\') out.directory += '/';
            } else {
                return p.fail("unknown or misplaced '" + key + "'"), error = p.error, false;
            }
            continue;
        }
        const bool dataGiven = !world.empty() || hm->hasMaterials;
        if (key == "size" || key == "bits" || key == "materialScale" || key == "scale") {
            if (dataGiven) return p.fail("'" + key + "' must come before heights and materials"), error = p.error, false;
        }
        if (key == "size") {
            if (!args(1) || !toInt(t[1], i[0]) || i[0] < 2 || i[0] > MaxSide)
                return p.fail("size <2 to 8193>"), error = p.error, false;
            hm->size = static_cast<int>(i[0]);
        } else if (key == "bits") {
            if (!args(1) || !toInt(t[1], i[0]) || (i[0] != 8 && i[0] != 16))
                return p.fail("bits <8 or 16>"), error = p.error, false;
            hm->bits = static_cast<int>(i[0]);
        } else if (key == "scale") {
            if (!args(3) || !toFloat(t[1], f[0]) || !toFloat(t[2], f[1]) || !toFloat(t[3], f[2]) || f[0] <= 0 ||
                f[1] <= 0 || f[2] <= 0)
                return p.fail("scale <x> <y> <z>, each above 0"), error = p.error, false;
            std::copy(f, f + 3, hm->scale);
        } else if (key == "materialScale") {
            if (!args(1) || !toInt(t[1], i[0]) || i[0] < 1 || i[0] > MaxMaterialScale)
                return p.fail("materialScale <1 to 8>"), error = p.error, false;
            hm->materialScale = static_cast<int>(i[0]);
        } else if (key == "heights" || key == "materials") {
            if (hm->size == 0) return p.fail("'" + key + "' needs the size first"), error = p.error, false;
            if (t.size() < 2) return p.fail("'" + key + "' needs a generator"), error = p.error, false;
            const int n = hm->size;
            const std::string& gen = t[1];
            if (key == "materials") {
                const std::size_t side = static_cast<std::size_t>(n) * hm->materialScale;
                if (gen == "fill") {
                    if (t.size() != 3 || !toInt(t[2], i[0]) || i[0] < 0 || i[0] > 255)
                        return p.fail("materials fill <0 to 255>"), error = p.error, false;
                    hm->materials.assign(side * side, static_cast<std::uint8_t>(i[0]));
                } else if (gen == "grid") {
                    if (!readNumbers(p, 2, side * side, 0, 255, hm->materials)) return error = p.error, false;
                } else {
                    return p.fail("materials fill|grid"), error = p.error, false;
                }
                hm->hasMaterials = true;
                continue;
            }
            if (world.empty()) world.assign(static_cast<std::size_t>(n) * n, 0.0f);
            auto localX = [&](std::size_t k) { return static_cast<float>(static_cast<int>(k % n) - n / 2) * hm->scale[0]; };
            auto localZ = [&](std::size_t k) { return static_cast<float>(static_cast<int>(k / n) - n / 2) * hm->scale[2]; };
            if (gen == "flat") {
                if (t.size() != 3 || !toFloat(t[2], f[0])) return p.fail("heights flat <height>"), error = p.error, false;
                std::fill(world.begin(), world.end(), f[0]);
            } else if (gen == "slope") {
                if (t.size() != 5 || !toFloat(t[2], f[0]) || !toFloat(t[3], f[1]) || !toFloat(t[4], f[2]))
                    return p.fail("heights slope <height> <rise per unit x> <rise per unit z>"), error = p.error, false;
                for (std::size_t k = 0; k < world.size(); ++k) world[k] = f[0] + f[1] * localX(k) + f[2] * localZ(k);
            } else if (gen == "bump") {
                if (t.size() != 6 || !toFloat(t[2], f[0]) || !toFloat(t[3], f[1]) || !toFloat(t[4], f[2]) ||
                    !toFloat(t[5], f[3]) || f[2] <= 0)
                    return p.fail("heights bump <x> <z> <radius above 0> <height>"), error = p.error, false;
                for (std::size_t k = 0; k < world.size(); ++k) {
                    const float dx = localX(k) - f[0], dz = localZ(k) - f[1];
                    const float d = std::sqrt(dx * dx + dz * dz);
                    if (d < f[2]) world[k] += f[3] * std::cos(d / f[2] * 1.5707964f);
                }
            } else if (gen == "grid") {
                std::vector<std::uint32_t> raw;
                if (!readNumbers(p, 2, world.size(), 0, maxSample(hm->bits), raw)) return error = p.error, false;
                for (std::size_t k = 0; k < world.size(); ++k) world[k] = static_cast<float>(raw[k]) * hm->scale[1];
            } else {
                return p.fail("heights flat|slope|bump|grid"), error = p.error, false;
            }
        } else {
            return p.fail("unknown '" + key + "'"), error = p.error, false;
        }
    }
    if (!finish()) return error = p.error, false;
    const bool hasPrimary = std::any_of(out.heightmaps.begin(), out.heightmaps.end(),
                                        [](const HeightmapText& h) { return h.sectorX == 0 && h.sectorZ == 0; });
    if (!hasPrimary) return error = "no heightmap 0 0 (the primary)", false;
    return true;
}

std::vector<std::uint8_t> heightFileBytes(const HeightmapText& h) {
    std::vector<std::uint8_t> b;
    b.reserve(h.samples.size() * (h.bits / 8));
    for (std::uint32_t s : h.samples) {
        b.push_back(static_cast<std::uint8_t>(s & 0xFF));
        if (h.bits == 16) b.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return b;
}

std::string clusterScript(const TerrainText& t) {
    const HeightmapText* primary = nullptr;
    for (const HeightmapText& h : t.heightmaps)
        if (h.sectorX == 0 && h.sectorZ == 0) primary = &h;
    std::ostringstream s;
    auto block = [&](const HeightmapText& h) {
        s << "heightmapcluster.addHeightmap Heightmap " << h.sectorX << " " << h.sectorZ << "\n";
        s << "heightmap.setSize " << h.size << " " << h.size << "\n";
        s << "heightmap.setScale " << h.scale[0] << "/" << h.scale[1] << "/" << h.scale[2] << "\n";
        s << "heightmap.setBitResolution " << h.bits << "\n";
        s << "heightmap.setModified 0\n";
        s << "heightmap.loadHeightData " << t.directory << heightFileName(h) << "\n";
        if (h.hasMaterials) {
            s << "heightmap.setMaterialScale " << h.materialScale << "\n";
            s << "heightmap.loadMaterialData " << t.directory << materialFileName(h) << "\n";
        }
    };
    const int sectorSize =
        t.sectorSize ? t.sectorSize : (primary ? static_cast<int>((primary->size - 1) * primary->scale[0]) : 0);
    s << "heightmapcluster.create HeighmapCluster\n";
    s << "heightmapcluster.setClusterSize " << t.clusterSize << "\n";
    s << "heightmapcluster.setHeightmapSize " << sectorSize << "\n";
    s << "\nrem --- primary ---\n";
    if (primary) block(*primary);
    const int h = t.clusterSize / 2;
    if (h > 0) s << "\nrem --- secondary ---\n";
    for (int z = -h; z <= h; ++z)
        for (int x = -h; x <= h; ++x)
            for (const HeightmapText& m : t.heightmaps)
                if (m.sectorX == x && m.sectorZ == z && (x || z)) block(m);
    s << "\nheightmapcluster.setSeaWaterLevel " << t.seaWaterLevel << "\n";
    return s.str();
}

bool writeTerrain(const TerrainText& t, const std::string& outputDirectory, std::string& error) {
    // The server's file system keeps names in lower case on the disk.
    const std::filesystem::path dir = std::filesystem::path(outputDirectory) / lower(t.directory);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return error = "cannot create " + dir.string(), false;
    auto put = [&](const std::string& name, const void* data, std::size_t size) {
        std::ofstream out(dir / lower(name), std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) error = "cannot write " + (dir / lower(name)).string();
        return static_cast<bool>(out);
    };
    for (const HeightmapText& h : t.heightmaps) {
        const std::vector<std::uint8_t> bytes = heightFileBytes(h);
        if (!put(heightFileName(h), bytes.data(), bytes.size())) return false;
        if (h.hasMaterials && !put(materialFileName(h), h.materials.data(), h.materials.size())) return false;
    }
    const std::string script = clusterScript(t);
    return put("Heightdata.con", script.data(), script.size());
}

} // namespace kzrterrain
