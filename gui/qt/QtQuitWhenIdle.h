#pragma once

// For the start-up benchmark only: with QUELMAR2CZ_QUIT_WHEN_IDLE set in the
// environment, the program ends the first time its event loop waits with
// nothing left to do after the first paint, so that exec to that moment can
// be timed from outside. Without it, nothing changes.
void QuitWhenIdleIfAsked();
