// The bundle template's binary block after the generic template's form (little-endian):
//   u8  explodePartAtDestroy (0 or 1)
//   i32 child count n (below 1: none)
//   n x { i32 name length L (below 1: empty, no bytes); L bytes name;
//         i32 input id (-1: none); 16 x f32 transformation, row by row }
#include "Game/Objects/Base/BundleTemplate.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Core/Debug.h"
#include "Core/StringUtil.h"
#include "Game/Objects/Base/Bundle.h"
#include "Game/Objects/Base/ISoundObjectTemplate.h"
#include "Game/Objects/Base/ObjectTypeIds.h"
#include "Game/Objects/Base/ScriptText.h"
#include "IO/Stream.h"
#include "Scene/Object/IObject.h"
#include "Scene/Object/IPlayerControlObject.h"
#include "Scene/Object/ObjectTypes/Base/IObjectTemplateManager.h"

namespace kelo::ruv::world {

namespace {

constexpr std::uint32_t kMemberScriptFlags = 0x1 | 0x80 | 0x400;
const char* const kRemLine = "rem -------------------------------------\n";

// How deep addBundleChilds is nested right now.
int g_bundleNesting = 0;

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool getU32(io::IStream* stream, std::uint32_t& v) {
    unsigned char b[4];
    if (stream->read(b, 4) != 4) return false;
    v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return true;
}

// A name of `length` bytes, read in bounded steps so that a length beyond the stream's end
// allocates no more than the stream holds.
bool getBytes(io::IStream* stream, std::int32_t length, std::string& out) {
    out.clear();
    char chunk[1024];
    while (length > 0) {
        const unsigned int step = length < int(sizeof chunk) ? unsigned(length) : unsigned(sizeof chunk);
        if (stream->read(chunk, step) != step) return false;
        out.append(chunk, step);
        length -= std::int32_t(step);
    }
    return true;
}

float floatOf(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return std::isfinite(f) ? f : 0.0f; // a value that is not finite reads as 0
}

std::uint32_t bitsOf(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

} // namespace

BundleTemplate::~BundleTemplate() = default;

IBase* BundleTemplate::queryInterface(unsigned int iid) {
    if (iid == IID_IBundleTemplate) return static_cast<IBundleTemplate*>(this);
    return SimpleObjectTemplate::queryInterface(iid);
}

unsigned int BundleTemplate::getClassID() { return CID_BundleTemplate; }

void* BundleTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_BundleTemplate) return this;
    // The bundle list for the template helpers that walk children by interface.
    if (cid == IID_IBundleTemplate) return static_cast<IBundleTemplate*>(this);
    return SimpleObjectTemplate::queryImplementation(cid);
}

IObject* BundleTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new Bundle(this);
}

// Entries --------------------------------------------------------------------------------------

std::unique_ptr<BundleTemplate::TemplateInfo> BundleTemplate::createTemplateInfo(const std::string& name) {
    auto entry = std::make_unique<TemplateInfo>();
    entry->name = name;
    return entry;
}

int BundleTemplate::addTemplate(const std::string& name) {
    if (name.size() >= 2 && name[0] == 'S' && name[1] == '_') {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (equalsIgnoreCase(m_entries[i]->name, name)) {
                mActiveMemberId = static_cast<int>(i);
                return 0;
            }
        }
    }
    m_entries.push_back(createTemplateInfo(name));
    mActiveMemberId = static_cast<int>(m_entries.size()) - 1;
    return mActiveMemberId;
}

void BundleTemplate::removeTemplate(int index) {
    if (valid(index)) m_entries.erase(m_entries.begin() + index);
}

void BundleTemplate::setTransformation(const Mat4& m, int index) {
    if (valid(index)) m_entries[index]->transformation = m;
}

const Mat4& BundleTemplate::getTransformation(int index) const {
    return valid(index) ? m_entries[index]->transformation : Mat4::getIdentity();
}

std::string BundleTemplate::getTemplate(int index) const { return valid(index) ? m_entries[index]->name : std::string(); }

void BundleTemplate::setInputId(int inputId, int index) {
    if (valid(index)) m_entries[index]->inputId = inputId;
}

void BundleTemplate::setPosition(const Vec3& position, int index) {
    if (valid(index)) m_entries[index]->transformation.setTranslation(position);
}

Vec3 BundleTemplate::getPosition(int index) const {
    return valid(index) ? m_entries[index]->transformation.getTranslation() : Vec3();
}

void BundleTemplate::setRotation(const Vec3& rotation, int index) {
    if (valid(index)) setRotationZXY(m_entries[index]->transformation, -rotation.z, -rotation.y, -rotation.x);
}

Vec3 BundleTemplate::getRotation(int index) const {
    if (!valid(index)) return {};
    float a = 0.0f, b = 0.0f, c = 0.0f;
    getRotationZXY(m_entries[index]->transformation, a, b, c);
    return {-c, -b, -a};
}

void BundleTemplate::setActiveTemplate(int index) {
    if (valid(index)) mActiveMemberId = index;
}

void BundleTemplate::renameChildTemplate(const std::string& oldName, const std::string& newName) {
    for (auto& entry : m_entries) {
        if (!equalsIgnoreCase(entry->name, oldName)) continue;
        entry->name = newName;
        entry->cachedTemplate = WeakPtr<IObjectTemplate>();
    }
}

std::string BundleTemplate::listTemplates() const {
    std::string out;
    for (std::size_t i = 0; i < m_entries.size(); ++i) out += script::num(i) + " " + m_entries[i]->name + "\n";
    return out;
}

IObjectTemplate* BundleTemplate::addSoundTemplate(const std::string& name) {
    IObjectTemplate* sound = SimpleObjectTemplate::addSoundTemplate(name);
    addTemplate(makeSoundTemplateName(name));
    return sound;
}

IObjectTemplate* BundleTemplate::resolve(TemplateInfo& entry) {
    if (IObjectTemplate* cached = entry.cachedTemplate.get()) return cached;
    IObjectTemplate* found = objectTemplateManager ? objectTemplateManager->getTemplate(entry.name) : nullptr;
    entry.cachedTemplate = found ? found->getWeakPtr() : getWeakPtr();
    return found ? found : this;
}

// Children ---------------------------------------------------------------------------------------

void BundleTemplate::addBundleChilds(IObject* object) {
    if (!object) return;
    if (g_bundleNesting >= MaxNesting) {
        KZR_LOG << "Bundle " << getName() << " is nested deeper than " << MaxNesting
                << " bundles (a template that contains itself?): its children are not created";
        return;
    }
    ++g_bundleNesting;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        TemplateInfo& entry = *m_entries[i];
        IObjectTemplate* child = resolve(entry);
        if (child == this) continue;
        // A template that an object or one of its ancestors is made of would contain itself.
        bool cycle = false;
        for (IObject* a = object; a && !cycle; a = a->getParent()) cycle = a->getTemplate() == child;
        if (cycle) {
            KZR_LOG << "Bundle " << getName() << " lists " << entry.name
                    << ", which contains it: that child is not created";
            continue;
        }
        if (auto* sound = static_cast<ISoundObjectTemplate*>(child->queryInterface(IID_ISoundObjectTemplate)))
            sound->setRelativeTransformation(entry.transformation);
        IObject* made = child->createObject();
        if (!made) continue;
        made->setChildId(static_cast<signed char>(i));
        object->addChild(made);
        if (made->getParent() != object) { // refused: the object is being destroyed
            made->forceDestroy();
            continue;
        }
        auto* simple = static_cast<ISimpleObjectTemplate*>(child->queryInterface(IID_ISimpleObjectTemplate));
        if (simple && (child->getFlags() & TFHasRelativeOffset) && !entry.offsetApplied) {
            entry.transformation.setTranslation(entry.transformation.getTranslation() +
                                                simple->getRelativePositionOffset());
            entry.offsetApplied = true;
        }
        made->setRelativeTransformation(entry.transformation);
        made->init();
    }
    --g_bundleNesting;
}

void BundleTemplate::addDriverDecals(IObject* object) {
    for (auto& entry : m_entries) {
        IObjectTemplate* child = resolve(*entry);
        if (child == this || child->getClassID() != CID_DecalTemplate) continue;
        if (!getHasCollisionPhysics()) KZR_LOG << "Can only add static decals to objects with collision";
        IPlayerControlObject* pco = nullptr;
        for (IObject* o = object; o && !pco; o = o->getParent())
            pco = static_cast<IPlayerControlObject*>(o->queryInterface(IID_IPlayerControlObject));
        if (!pco) continue;
        pco->setDriverDecalObject(object);
        pco->addDriverDecalTransformation(entry->transformation);
    }
}

// Script -----------------------------------------------------------------------------------------

bool BundleTemplate::makeMemberScript(const TemplateInfo* entry, io::IStream* stream) {
    if (!entry || !objectTemplateManager) return false;
    IObjectTemplate* child = objectTemplateManager->getTemplate(entry->name);
    if (!child || !(child->getFlags() & kMemberScriptFlags)) return false;
    std::string s = "ObjectTemplate.addTemplate " + entry->name + "\n";
    const Vec3 p = entry->transformation.getTranslation();
    if (script::anyAbove(p, 0.001f)) s += "ObjectTemplate.setPosition " + script::vec(p) + "\n";
    float a = 0.0f, b = 0.0f, c = 0.0f;
    getRotationZXY(entry->transformation, a, b, c);
    const Vec3 r(-c, -b, -a);
    if (script::anyAbove(r, 0.01f)) s += "ObjectTemplate.setRotation " + script::vec(r) + "\n";
    return script::writeAll(stream, s);
}

bool BundleTemplate::writeMembers(io::IStream* stream) {
    if (m_entries.empty()) return true;
    script::writeAll(stream, kRemLine);
    for (auto& entry : m_entries) makeMemberScript(entry.get(), stream);
    script::writeAll(stream, kRemLine);
    return true;
}

bool BundleTemplate::makeScript(io::IStream* stream) {
    if (!SimpleObjectTemplate::makeScript(stream)) return false;
    return writeMembers(stream);
}

// Binary form -------------------------------------------------------------------------------------

bool BundleTemplate::writeBinary(io::IStream* stream) {
    if (!SimpleObjectTemplate::writeBinary(stream)) return false;
    std::string out;
    out.push_back(m_explodePartAtDestroy ? 1 : 0);
    putU32(out, static_cast<std::uint32_t>(m_entries.size()));
    for (const auto& entry : m_entries) {
        putU32(out, static_cast<std::uint32_t>(entry->name.size()));
        out += entry->name;
        putU32(out, static_cast<std::uint32_t>(entry->inputId));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) putU32(out, bitsOf(entry->transformation.m[r][c]));
    }
    return script::writeAll(stream, out);
}

bool BundleTemplate::readBinary(io::IStream* stream) {
    if (!SimpleObjectTemplate::readBinary(stream)) return false;
    struct Record {
        std::string name;
        int inputId;
        Mat4 transformation;
    };
    // The whole block is read before any entry changes, so a short block leaves the
    // template as it was.
    unsigned char explode = 0;
    std::uint32_t count = 0;
    if (stream->read(&explode, 1) != 1 || !getU32(stream, count)) return false;
    std::vector<Record> records;
    for (std::int32_t n = static_cast<std::int32_t>(count), i = 0; i < n; ++i) {
        Record r;
        std::uint32_t length = 0, input = 0;
        if (!getU32(stream, length)) return false;
        if (static_cast<std::int32_t>(length) > 0 && !getBytes(stream, static_cast<std::int32_t>(length), r.name))
            return false;
        if (!getU32(stream, input)) return false;
        r.inputId = static_cast<std::int32_t>(input);
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                std::uint32_t bits = 0;
                if (!getU32(stream, bits)) return false;
                r.transformation.m[row][col] = floatOf(bits);
            }
        }
        records.push_back(std::move(r));
    }
    m_explodePartAtDestroy = explode != 0;
    for (const Record& r : records) {
        addTemplate(r.name);
        const int active = mActiveMemberId;
        if (!valid(active)) continue;
        m_entries[active]->inputId = r.inputId;
        m_entries[active]->transformation = r.transformation;
    }
    return true;
}

// Dynamic bundles ---------------------------------------------------------------------------------

DynamicBundleTemplate::DynamicBundleTemplate() {
    setHasMobilePhysics(true);
    setHasCollisionPhysics(true);
}

unsigned int DynamicBundleTemplate::getClassID() { return CID_DynamicBundleTemplate; }

void* DynamicBundleTemplate::queryImplementation(unsigned int cid) {
    if (cid == CID_DynamicBundleTemplate) return this;
    return BundleTemplate::queryImplementation(cid);
}

IObject* DynamicBundleTemplate::createObject() {
    if (!getSpecialMaterialsChecked()) CheckForSpecialMaterials();
    return new DynamicBundle(this);
}

bool DynamicBundleTemplate::makeScript(io::IStream* stream) {
    if (!BundleTemplate::makeScript(stream)) return false;
    if (m_respawnDelay == -1.0f) return true;
    return script::writeAll(stream, "ObjectTemplate.respawnDelay " + script::num(m_respawnDelay) + "\n");
}

} // namespace kelo::ruv::world
