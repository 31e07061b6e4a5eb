#pragma once

/**
 * Keeps Qt's chatter out of the command line's standard error, where users and scripts
 * read the program's own warnings: Qt's debug and info messages are dropped, and so are
 * the warnings of its start-up that need no action: every run without a display gives some
 * because the browser engine finds no OpenGL there (it renders in software, which is all a
 * signature needs), every run without a session (as root, from cron) one about
 * XDG_RUNTIME_DIR. Every other message goes to Qt's usual output. Called before the
 * application object is made, so that its start-up is covered too.
 */
void quietQtMessages();
