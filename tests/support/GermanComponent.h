#pragma once

// The shipped German component in the test's program folder, for the tests that switch the
// interface language. Only the test programs that do are built with the component's path.
#include "app/LanguageComponent.h"
#include "app/LocaleResources.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#ifdef ORVANE_GERMAN_COMPONENT

// Makes the shipped German component the only one in the program folder's language folder. Its
// failures end only this function: call it through ASSERT_NO_FATAL_FAILURE.
inline void InstallGermanComponent() {
    QDir(LanguageComponent::Folder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(LanguageComponent::Folder()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANE_GERMAN_COMPONENT), LanguageComponent::AbsolutePath(407)));
}

// A test with the German component installed; the built-in language and an empty language folder
// come back when it ends, also when it ended early.
class GermanComponentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(InstallGermanComponent()); }
    void TearDown() override {
        SetAppLCID(409);
        QDir(LanguageComponent::Folder()).removeRecursively();
    }
};

#endif
