// qvl-setup PROGRAM_FOLDER [--schema DIR] [--password TEXT]
// Prepares a program folder for a first start; existing databases are kept. The
// schema is the one installed with the program ("schema" beside qvl-setup) unless
// --schema names another.
#include "setup/ProgramSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString folder, schema, password = ProgramSetup::defaultInitialPassword();
    bool usage = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--schema") && i + 1 < args.size())
            schema = args[++i];
        else if (args[i] == QLatin1String("--password") && i + 1 < args.size())
            password = args[++i];
        else if (args[i].startsWith(QLatin1String("--")) || !folder.isEmpty())
            usage = true;
        else
            folder = args[i];
    }
    QTextStream err(stderr);
    if (folder.isEmpty() || usage) {
        err << "usage: qvl-setup PROGRAM_FOLDER [--schema DIR] [--password TEXT]\n";
        return 2;
    }
    folder = QDir(folder).absolutePath();
    schema = schema.isEmpty() ? ProgramSetup::installedSchemaDir() : QDir(schema).absolutePath();
    // A schema folder that lost a script would make a database without its tables.
    const QStringList missing = ProgramSetup::missingScripts(
        schema, QString::fromUtf8(QVL_SHIPPED_SCRIPTS).split(QLatin1Char('|'), Qt::SkipEmptyParts));
    if (!missing.isEmpty()) {
        err << "the schema folder " << schema << " lacks " << missing.join(QStringLiteral(", "))
            << ": nothing was made\n";
        return 1;
    }
    QString report;
    const bool ok = ProgramSetup::prepare(folder, schema, password, &report);
    if (ok)
        QTextStream(stdout) << report << "\n";
    else
        err << report << "\n";
    return ok ? 0 : 1;
}
