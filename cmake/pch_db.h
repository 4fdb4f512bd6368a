#pragma once
// Precompiled header of the layers below the windows: Qt Core and Sql only.
#include <QtCore>
#include <QtSql>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
