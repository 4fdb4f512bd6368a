#pragma once
// Precompiled header of the window layers: the database layers' headers and Qt Widgets.
#include "pch_db.h"
#include <QtWidgets>
