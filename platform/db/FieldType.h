#pragma once

namespace db {

// Column and parameter types as the module names them (ftString, ftFloat...).
enum class FieldType { Unknown, String, Integer, Float, DateTime, Boolean, Memo, Blob };

} // namespace db
