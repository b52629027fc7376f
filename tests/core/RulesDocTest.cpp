// docs/rules.md tells a reader where each rule lives: every function and file
// it names must be found in the sources, or the page sends the reader nowhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The sources of src/, by path relative to it.
QHash<QString, QString> sources()
{
    QHash<QString, QString> out;
    const QDir src(QStringLiteral(QVL_SOURCE_DIR "/src"));
    QDirIterator it(src.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(src.relativeFilePath(path), readAll(path));
    }
    return out;
}

// Owner::name is there: defined as such, or declared in a file that declares
// the class, struct or namespace Owner.
bool declared(const QHash<QString, QString>& files, const QString& owner, const QString& name)
{
    const QRegularExpression defined(QRegularExpression::escape(owner + QStringLiteral("::") + name)
                                     + QStringLiteral("\\s*\\("));
    const QRegularExpression ownerDecl(QStringLiteral("\\b(class|struct|namespace)\\s+") + QRegularExpression::escape(owner)
                                       + QStringLiteral("\\b(?!\\s*;)"));
    const QRegularExpression member(QStringLiteral("\\b") + QRegularExpression::escape(name) + QStringLiteral("\\s*\\("));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.value().contains(defined))
            return true;
        if (it.key().endsWith(QLatin1String(".h")) && it.value().contains(ownerDecl) && it.value().contains(member))
            return true;
    }
    return false;
}

}

TEST(RulesDocTest, EveryFunctionAndFileTheRulesNameExists)
{
    const QString doc = readAll(QStringLiteral(QVL_SOURCE_DIR "/docs/rules.md"));
    ASSERT_FALSE(doc.isEmpty());
    const QHash<QString, QString> files = sources();
    ASSERT_FALSE(files.isEmpty());

    QStringList missing;
    int functions = 0;
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression function(QStringLiteral("^([A-Za-z_]\\w*)::([A-Za-z_]\\w*)$"));
    static const QRegularExpression file(QStringLiteral("^[a-z]+/\\w+(\\.h|\\.cpp)?$"));
    for (auto m = code.globalMatch(doc); m.hasNext();) {
        const QString named = m.next().captured(1).trimmed();
        if (const auto f = function.match(named); f.hasMatch()) {
            ++functions;
            if (!declared(files, f.captured(1), f.captured(2)))
                missing << named;
        } else if (file.match(named).hasMatch()) {
            if (!files.contains(named) && !files.contains(named + QStringLiteral(".h")))
                missing << named;
        }
    }
    EXPECT_GT(functions, 0);
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << "named in docs/rules.md, not in src/: "
                                   << missing.join(QStringLiteral(", ")).toStdString();
}

// The check itself tells a function that is gone from one that is there.
TEST(RulesDocTest, AFunctionThatIsGoneIsNotFound)
{
    const QHash<QString, QString> files = sources();
    EXPECT_TRUE(declared(files, QStringLiteral("TaxDocButtons"), QStringLiteral("datesAllowSend")));
    EXPECT_FALSE(declared(files, QStringLiteral("TaxDocButtons"), QStringLiteral("sendEverythingTwice")));
    EXPECT_FALSE(declared(files, QStringLiteral("NoSuchStore"), QStringLiteral("save")));
}
