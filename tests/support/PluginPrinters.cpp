/*
 * Prints plug-in check results as readable text, the larger values through the printers of their
 * parts: a verdict prints its refusal, a refusal its kind and then its details.
 */
#include "plugins/PluginCheckRuns.h"
#include "plugins/PluginRefusal.h"
#include "support/QtPrinters.h"

#include <QString>
#include <ostream>
#include <string>

void PrintTo(PluginRefusalKind kind, std::ostream* os) {
    const QString name = PluginRefusal::NameOf(kind);
    *os << (name.isEmpty() ? std::string("none") : name.toStdString());
}

void PrintTo(const PluginRefusal& refusal, std::ostream* os) {
    PrintTo(refusal.kind, os);
    // Details a and b after a kind named X give: X, "a", "b".
    for (const QString& detail : refusal.details) {
        *os << ", ";
        PrintTo(detail, os);
    }
}

void PrintTo(const PluginCheckVerdict& verdict, std::ostream* os) {
    if (verdict.refusal.Refused())
        PrintTo(verdict.refusal, os);
    else
        *os << "passed";
    *os << ", version " << verdict.version << ", name ";
    PrintTo(verdict.name, os);
}
