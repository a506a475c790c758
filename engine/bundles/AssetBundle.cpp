/*
 * Builds an in-memory bundle from an archive and its manifest, and packs loose files into such a
 * pair. FromArchive fills the file and template maps of a new bundle and hands it out as const
 * once all its checks have passed; on a failure the half-filled bundle is dropped. Lookups resolve
 * the caller's name through the manifest first and then use the manifest's own spelling as the map
 * key. PackBundle works the other way: archive first, then the hashes and version taken from it,
 * then the JSON.
 */
#include "engine/bundles/AssetBundle.h"

#include <set>

#include "engine/assets/TemplateAsset.h"
#include "engine/bundles/TarArchive.h"
#include "engine/platform/Log.h"
#include "engine/text/Hash.h"

namespace engine {

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const BundleFile& f : _manifest.files) names.push_back(f.assetName());
    return names;
}

bool AssetBundle::Contains(std::string_view assetName) const { return _manifest.FindAsset(assetName) != nullptr; }

bool AssetBundle::IsTemplate(std::string_view assetName) const {
    const BundleFile* f = _manifest.FindAsset(assetName);
    return f && f->isTemplate;
}

std::shared_ptr<const TemplateAsset> AssetBundle::LoadTemplate(std::string_view assetName) const {
    const BundleFile* f = _manifest.FindAsset(assetName);
    if (!f || !f->isTemplate) return nullptr;
    // The map is keyed by assetName(), so "Battle" and "Battle.json" meet at one key once the
    // manifest has resolved them.
    auto it = _templates.find(f->assetName());
    return it == _templates.end() ? nullptr : it->second;
}

const std::string* AssetBundle::GetFileBytes(std::string_view name) const {
    const BundleFile* f = _manifest.FindAsset(name);
    if (!f) return nullptr;
    auto it = _files.find(f->name);
    // The pointer leads into _files, so the caller must keep the bundle alive while using it.
    return it == _files.end() ? nullptr : &it->second;
}

std::shared_ptr<const AssetBundle> AssetBundle::FromArchive(std::string path, BundleManifest manifest,
                                                            std::string_view archive, const std::string& source,
                                                            std::string& error) {
    // The size is compared first because it costs nothing; the hash follows, and the tar reader
    // sees the bytes after both agree.
    if (archive.size() != manifest.archiveSize) {
        error = "the archive has " + std::to_string(archive.size()) + " bytes, the manifest says " +
                std::to_string(manifest.archiveSize);
        return nullptr;
    }
    if (Sha256Hex(archive) != manifest.archiveSha256) {
        error = "the archive's SHA-256 does not match the manifest";
        return nullptr;
    }
    std::string tarError;
    auto entries = ReadTarArchive(archive, tarError, BundleLimits::kMaxFiles);
    if (!entries) {
        error = "the archive is malformed: " + tarError;
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>();
    bundle->_path = std::move(path);
    for (ArchiveEntry& e : *entries) {
        if (!IsSafeBundlePath(e.name)) {
            error = "the archive holds a file whose name is not a plain relative path";
            return nullptr;
        }
        // This points into manifest.files, so the manifest must stay where it is until both
        // checking and parsing are over.
        const BundleFile* listed = manifest.Find(e.name);
        if (!listed) {
            error = "the archive holds '" + e.name + "', which the manifest does not list";
            return nullptr;
        }
        if (e.bytes.size() != listed->size || Sha256Hex(e.bytes) != listed->sha256) {
            error = "the SHA-256 of '" + e.name + "' does not match the manifest";
            return nullptr;
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated name
        // is noticed. The bytes were hashed above, before this move empties them.
        if (!bundle->_files.emplace(e.name, std::move(e.bytes)).second) {
            error = "the archive holds '" + e.name + "' twice";
            return nullptr;
        }
    }
    // The loop above proved that what the archive holds is listed; this one proves the reverse.
    // With A and B listed and just A packed, the first loop passes and B is caught here.
    for (const BundleFile& f : manifest.files) {
        if (!bundle->_files.count(f.name)) {
            error = "the archive lacks '" + f.name + "', which the manifest lists";
            return nullptr;
        }
    }
    // Templates are parsed now, so a bundle naming an unknown class or field is refused whole
    // instead of failing later in the middle of a battle.
    for (const BundleFile& f : manifest.files) {
        if (!f.isTemplate) continue;
        // at() cannot throw here, since the loop before found each listed name in _files.
        auto parsed = TemplateAsset::Parse(bundle->_files.at(f.name), f.assetName(), source + "/" + f.name);
        if (!parsed) {
            error = "the template '" + f.name + "' has errors (see above)";
            return nullptr;
        }
        if (parsed->roots().size() != 1) {
            error = "'" + f.name + "' is not a template of one object tree";
            return nullptr;
        }
        bundle->_templates.emplace(f.assetName(), std::move(parsed));
    }
    // The manifest moves last: the loops above read its entries by reference.
    bundle->_manifest = std::move(manifest);
    return bundle;
}

std::optional<PackedBundle> PackBundle(std::string name, std::string mainObject, std::vector<BundleSourceFile> files,
                                       std::string& error) {
    PackedBundle packed;
    packed.manifest.name = std::move(name);
    packed.manifest.mainObject = std::move(mainObject);
    std::vector<ArchiveEntry> entries;
    for (BundleSourceFile& f : files) {
        if (!IsSafeBundlePath(f.name)) {
            error = "'" + f.name + "' is not a plain relative file name";
            return std::nullopt;
        }
        BundleFile entry;
        entry.name = f.name;
        // Hash and size are taken before the bytes move into the archive entry below.
        entry.sha256 = Sha256Hex(f.bytes);
        entry.size = f.bytes.size();
        // The suffix test is case-sensitive: "Battle.json" becomes a template, "Battle.JSON" a
        // data file.
        entry.isTemplate = f.name.ends_with(".json");
        packed.manifest.files.push_back(entry);
        entries.push_back({std::move(f.name), std::move(f.bytes)});
    }
    packed.archive = WriteTarArchive(entries, error);
    // An empty archive is the writer's sign of failure; `error` was handed to it for the reason.
    if (packed.archive.empty()) return std::nullopt;
    packed.manifest.archiveSha256 = Sha256Hex(packed.archive);
    packed.manifest.archiveSize = packed.archive.size();
    packed.manifest.version = Md5Hex(packed.archive);
    // The JSON is made after the hash, size and version are set, or it would carry their old
    // values.
    packed.manifestJson = packed.manifest.ToJson();
    // The same checks a loader makes, so a packer never writes what no loader would read.
    std::string why;
    if (!BundleManifest::Parse(packed.manifestJson, why)) {
        error = why;
        return std::nullopt;
    }
    return packed;
}

} // namespace engine
