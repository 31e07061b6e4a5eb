#pragma once

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>

/** What the real window did for one click on its save icon. */
struct WindowClick
{
    /** From the click, as X sends it, until the new .rtf is in place; -1 when it never was. */
    double toSetInPlace = -1;
    /** The steps the window itself timed, in the order it told them (none from a build
     *  that does not tell them). */
    QList<QPair<QString, double>> steps;
};

/**
 * Starts the window program on the X display in the template folder, ticks «Сгенерировать
 * файлы подписи», and clicks the save icon that many times, a notice closed after each
 * (xdotool). The new .rtf is watched for at rtfPath. Empty when the window never showed.
 */
QList<WindowClick> clickTheWindow(const QString& program, QProcessEnvironment environment,
                                  const QString& templateFolder, const QString& rtfPath,
                                  int clicks);
