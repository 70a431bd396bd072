#pragma once

#include <QString>

// The program folder: where the executable lies, unless ORVANE_PROGRAM_FOLDER names another
// (tests and packaged installs). The error log, tips, templates, models, plug-ins and language
// components are found here.
QString ProgramFolder();

// The folder of the running executable itself, whatever the override says.
QString ExecutableFolder();
