#pragma once

/**
 * Whether Evolution's composer writes new messages as plain text, as the user's settings
 * say (GSettings org.gnome.evolution.mail: composer-mode since Evolution 3.44,
 * composer-send-html before), read with GLib as Evolution reads them; the settings are
 * never changed. False when Evolution's settings schema is not installed.
 */
bool evolutionComposesPlainText();
