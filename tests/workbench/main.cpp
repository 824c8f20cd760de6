// Runs every workbench test class in one offscreen application. Test function names
// on the command line go to the classes that have them.
#include <QApplication>
#include <QFile>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "WorkbenchFixture.h"

namespace {

// Starts at methodOffset(), so slots inherited from QObject, such as deleteLater, never match a
// name.
bool hasTestFunction(const QObject& test, const QByteArray& name)
{
    const QMetaObject* meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        // "name" or "name:data tag"
        const qsizetype colon = name.indexOf(':');
        // For "sizesFollowTheLevel:4" the colon is at 19, and the 19 characters before it are
        // compared.
        if (meta->method(i).name() == (colon < 0 ? name : name.left(colon)))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bytebench"));
    // A window made without a recovery folder of its own uses the state folder: never the
    // user's while testing.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    static const QList<QByteArray> valueOptions{"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay"};
    QStringList options{QString::fromLocal8Bit(argv[0])};
    QList<QByteArray> names;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (valueOptions.contains(arg) && i + 1 < argc) {
            options << QString::fromLocal8Bit(arg) << QString::fromLocal8Bit(argv[++i]);
        } else if (arg.startsWith('-')) {
            options << QString::fromLocal8Bit(arg);
        } else {
            names << arg;
        }
    }
    int failures = 0;
    for (auto make :
         {bytebench::test::makeRunControlTest, bytebench::test::makeDocumentTest, bytebench::test::makeSettingsTest,
          bytebench::test::makePeripheralTest, bytebench::test::makeRobustnessTest, bytebench::test::makeLargeInputTest,
          bytebench::test::makeDebugTest, bytebench::test::makeReadingTest, bytebench::test::makeRewindTest,
          bytebench::test::makeZoomTest, bytebench::test::makeRecoveryTest, bytebench::test::makeClockTest,
          bytebench::test::makeLayoutTest, bytebench::test::makeEditingTest}) {
        std::unique_ptr<QObject> test(make());
        QStringList arguments = options;
        for (const QByteArray& name : names) {
            if (hasTestFunction(*test, name))
                arguments << QString::fromLocal8Bit(name);
        }
        if (!names.isEmpty() && arguments.size() == options.size())
            continue;
        failures += QTest::qExec(test.get(), arguments);
    }
    return failures == 0 ? 0 : 1;
}
