#pragma once
// Maps keyed by a text or by bytes, for lookups made once per cell or per line. Qt's qHash of a
// text, seeded as QHash seeds it, runs AES rounds: on some processors and virtual machines these
// cost over 100 ns a call, more than the rest of a cell's work. These maps hash with the
// standard library's byte hash (a few ns for a short code), and find a key by a view of it
// (QByteArrayView, QStringView) without building a QByteArray or a QString for the lookup.
// Keys are compared exactly, byte for byte or unit for unit, as QHash compares them.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>

struct HashByte {
    using is_transparent = void;
    size_t operator()(QByteArrayView b) const noexcept
    {
        return std::hash<std::string_view>{}(std::string_view(b.data(), static_cast<size_t>(b.size())));
    }
};

struct HashTesto {
    using is_transparent = void;
    size_t operator()(QStringView t) const noexcept
    {
        return std::hash<std::u16string_view>{}(std::u16string_view(t.utf16(), static_cast<size_t>(t.size())));
    }
};

struct UgualiByte {
    using is_transparent = void;
    bool operator()(QByteArrayView a, QByteArrayView b) const noexcept { return a == b; }
};

struct UgualiTesto {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

template <class V>
using MappaByte = std::unordered_map<QByteArray, V, HashByte, UgualiByte>;

template <class V>
using MappaTesto = std::unordered_map<QString, V, HashTesto, UgualiTesto>;
