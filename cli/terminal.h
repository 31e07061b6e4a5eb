#pragma once

/** True when standard error goes to a terminal, where a line can be redrawn in place. */
bool standardErrorIsTerminal();
