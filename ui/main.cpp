#include "browserengine.h"
#include "tform1.h"
#include "windowlanguage.h"

#include <QApplication>
#include <QIcon>

int main(int, char* argv[])
{
    prepareBrowserEngine();
    // The window reads no command line, and Qt would take its own options out of it
    // (-reverse, -platform, -display...): it gets the program's name alone. The platform and
    // the display come from the environment, as a desktop gives them.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    const WindowLanguage language;

    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/kvarelin-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    TForm1 form;
    form.show();
    return app.exec();
}
