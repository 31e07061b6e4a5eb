#pragma once

#include <QString>
#include <QStringList>

/**
 * The user's folders, found by the XDG Base Directory rules: a variable that
 * holds no absolute path counts as unset. Each throws ReportableError naming HOME when it
 * needs the home folder (its own variable is unset) and HOME is unset or not absolute, so
 * that nothing is ever written beside the current directory or at the top of the system.
 */
namespace UserFolders {
/** $HOME. */
QString home();
/** $XDG_CONFIG_HOME, else ~/.config. */
QString configHome();
/** $XDG_DATA_HOME, else ~/.local/share. */
QString dataHome();
/** $XDG_CACHE_HOME, else ~/.cache. */
QString cacheHome();
/**
 * Where shared data is looked for: dataHome() when it can be found, then the absolute
 * entries of $XDG_DATA_DIRS (/usr/local/share and /usr/share when it has none). Never throws.
 */
QStringList dataFolders();
}  // namespace UserFolders
