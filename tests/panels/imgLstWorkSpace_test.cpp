/*
 * Checks a keyed picture list: its keys and their order, a distinct 13 by 13 picture for each key,
 * and an AppError for an unknown one.
 */
#include "math/AppError.h"
#include "panels/imgLstWorkSpace.h"
#include "scene/SceneTreeNodes.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(imgLstWorkSpaceTest, FourteenPicturesOf13PixelsByKeyInTheirOrderAndHiddenOnesDiffer) {
    const QStringList keys = {"Folder", "Texture",       "FolderOpen", "Group",          "Group Invisible",
                              "Pol",    "Pol Invisible", "Cam",        "Cam Invisible",  "Background",
                              "Track",  "Gallery",       "Light",      "Light Invisible"};
    EXPECT_EQ(keys, imgLstWorkSpace::Keys());
    QList<QImage> images;
    for (const QString& key : keys) {
        const QImage image = imgLstWorkSpace::Picture(key).pixmap(13, 13).toImage();
        EXPECT_EQ(QSize(13, 13), image.size()) << key.toStdString();
        // Comparing with every earlier picture covers all 91 pairs of the 14, so a hidden variant
        // that looks like its plain one fails.
        for (const QImage& other : images)
            EXPECT_NE(other, image) << key.toStdString();
        images << image;
    }
    try {
        // Differs from the listed "Group" only in case, so a lookup that ignores case fails here.
        imgLstWorkSpace::Picture(QStringLiteral("group"));
        ADD_FAILURE() << "an unknown key gave a picture";
    } catch (const AppError& e) {
        EXPECT_EQ(errTreeKeyNotFound, e.Number());
    }
}

} // namespace
