#pragma once

// For the start-up benchmark only: with QUELMAR2CZ_QUIT_WHEN_IDLE set in the
// environment, the message loop ends the process the first time it finds
// nothing left to do, no paint pending either, so that the start-up can be
// timed from outside. Without it, nothing changes.
void QuitIfIdleWhenAsked();
