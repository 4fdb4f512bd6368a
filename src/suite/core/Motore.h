#pragma once
// The database engines the program runs on; both run the same SQL.
enum class Motore { SQLite, PostgreSQL };
