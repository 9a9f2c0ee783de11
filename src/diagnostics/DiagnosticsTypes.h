// Registers the diagnostics overlay and the small scene utilities for content.
#pragma once

void RegisterDiagnosticsTypes();
