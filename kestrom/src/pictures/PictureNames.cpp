#include "pictures/PictureNames.h"

#include "pictures/BitmapFiles.h"

#include <QFileInfo>

namespace kestrom {

namespace {

std::string Engine(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

} // namespace

const Bitmap* PictureNames::LoadedFrom(const QString& file) {
    if (file.isEmpty())
        return nullptr;
    const BitmapStore& store = BitmapStore::Get();
    // Its file spelt as found, then the names it gives or may have been given: the file's own
    // name, or its whole path where another file held that.
    if (const std::vector<const Bitmap*> spelt = store.ReadFrom(Engine(file)); !spelt.empty())
        return spelt.front();
    for (const std::string& name : {BitmapFiles::EngineName(file), Engine(file)})
        for (const Bitmap* b : store.Named(name))
            if (!b->file.empty() && BitmapFiles::SameFile(QString::fromLocal8Bit(b->file), file))
                return b;
    return nullptr;
}

const Bitmap* PictureNames::LoadedPicture(const QString& reference) {
    if (reference.isEmpty())
        return nullptr;
    const bool withExtension = BitmapFiles::HasPictureExtension(reference);
    if (withExtension)
        if (const Bitmap* b = LoadedFrom(reference))
            return b;
    // A name the engine gave: the picture itself, whichever file of its name is beside it.
    if (!withExtension || !QFileInfo(reference).isFile()) {
        const std::vector<const Bitmap*> named = BitmapStore::Get().Named(Engine(reference));
        if (!named.empty())
            return named.front();
    }
    if (withExtension)
        return nullptr;
    return LoadedFrom(BitmapFiles::FindFile(reference));
}

bool PictureNames::Held(const std::string& name) const {
    return taken_.count(name) != 0 || (loadedCount_ && BitmapStore::Get().Holds(name));
}

const PictureNames::Named& PictureNames::For(const QString& file) {
    const auto [given, fresh] = given_.try_emplace(file);
    Named& named = given->second;
    if (!fresh)
        return named;
    named.name = BitmapFiles::EngineName(file);
    if (Held(named.name)) {
        // Another file's picture has the name: this one is named by its whole path and keeps its
        // file's own name as its picture's.
        named.picture = Engine(BitmapFiles::WithoutPictureExtension(QFileInfo(file).fileName()));
        const std::string whole = Engine(file);
        named.name = whole;
        for (int k = 2; Held(named.name); ++k)
            named.name = whole + " (" + std::to_string(k) + ")";
    }
    taken_.insert(named.name);
    return named;
}

} // namespace kestrom
