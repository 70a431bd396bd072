#pragma once

// How the tests print the Qt values they compare: a QString as the text it holds, quoted and
// escaped as a std::string is, not as a dump of its bytes. Every source of the test programs
// sees these declarations (the test support library puts them before each one), so that all of
// them print a QString alike. Only declared here: a Qt header before every source would bring
// Qt's keyword macros (slots, signals, emit) into sources that use those words as names.
#include <iosfwd>

class QString;

void PrintTo(const QString& text, std::ostream* os);

// The plug-in check's refusals and verdicts by their kinds' names and their details, not as dumps
// of their bytes. Defined beside the plug-in tests (PluginPrinters.cpp), which link the plug-ins.
enum class PluginRefusalKind;
struct PluginRefusal;
struct PluginCheckVerdict;

void PrintTo(PluginRefusalKind kind, std::ostream* os);
void PrintTo(const PluginRefusal& refusal, std::ostream* os);
void PrintTo(const PluginCheckVerdict& verdict, std::ostream* os);
