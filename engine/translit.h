#pragma once

#include <QString>

/**
 * The file base name for a full name: Russian letters become Latin letter groups, the
 * soft and hard signs vanish, spaces become underscores, everything else is copied.
 */
QString Translit(const QString& text);
