// Registers the menu scenes' component types for content.
#pragma once

void RegisterMenuTypes();
