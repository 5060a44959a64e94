#pragma once

// The pump behind HostRefreshUi: repaints and lets input through while a
// handler runs. Handlers refuse to start while another runs, so input that
// gets through during an install is dropped.
void InstallQtUiPump();
