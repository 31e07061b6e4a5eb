#include "browserengine.h"
#include "tform1.h"
#include "windowlanguage.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    prepareBrowserEngine();
    QApplication app(argc, argv);
    const WindowLanguage language;

    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/kvarelin-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    TForm1 form;
    form.show();
    return app.exec();
}
