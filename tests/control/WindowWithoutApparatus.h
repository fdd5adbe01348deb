#pragma once
// The main window with no apparatus on its stored port, its settings in a
// store of the test's own and every message box answered OK; Dir is the
// test's folder for files.
#include "TemporarySettings.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "control/ZarnMain.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TWindowWithoutApparatus : public ::testing::Test
{
protected:
    TWindowWithoutApparatus()
    {
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir.filePath(QStringLiteral("no-such-port")));
        Window = std::make_unique<TMainForm>();
    }

    TemporarySettings Settings;
    QTemporaryDir Dir;
    TScopedMessageBoxAnswer Answers{idOk};
    std::unique_ptr<TMainForm> Window;
};
