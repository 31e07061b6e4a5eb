#pragma once

/**
 * Keeps Qt's chatter out of the command line's standard error, where users and scripts
 * read the program's own warnings: Qt's debug and info messages are dropped, and so are
 * the warnings every run without a display gives because the browser engine finds no
 * OpenGL there (it renders in software, which is all a signature needs). Every other
 * message goes to Qt's usual output.
 */
void quietQtMessages();
