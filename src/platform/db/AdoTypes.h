/*
 * Gives the data layer its cursor, lock, state and field constants, with four small tests that
 * sort a field type into text, number, date or binary. The tests take a plain int, as column types
 * are stored, and do not overlap. adEmpty, adBoolean, adVariant and adGUID belong to none of them,
 * so code that branches on the four needs a case for the rest.
 */
#pragma once
// The enumerations of the data layer, numbered as ADO numbers them, since the system stores and
// compares these numbers (field types in particular).

namespace qx::db {

enum CursorTypeEnum { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };

enum LockTypeEnum { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3, adLockBatchOptimistic = 4 };

enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };

enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1, adStateConnecting = 2, adStateExecuting = 4, adStateFetching = 8 };

enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };

enum AffectEnum { adAffectCurrent = 1, adAffectGroup = 2, adAffectAll = 3, adAffectAllChapters = 4 };

enum DataTypeEnum {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBoolean = 11,
  adVariant = 12,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adBigInt = 20,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

// Bits to be combined and tested with &: an updatable column that accepts nulls has 0x4 + 0x20 =
// 0x24, which equals neither constant.
enum FieldAttributeEnum {
  adFldMayDefer = 0x2,
  adFldUpdatable = 0x4,
  adFldUnknownUpdatable = 0x8,
  adFldFixed = 0x10,
  adFldIsNullable = 0x20,
  adFldMayBeNull = 0x40,
  adFldLong = 0x80,
  adFldRowID = 0x100,
  adFldKeyColumn = 0x8000,
};

// True for the text types (char, varchar, nchar, nvarchar, text, ntext).
inline bool isTextType(int t) {
  return t == adChar || t == adWChar || t == adVarChar || t == adLongVarChar || t == adVarWChar || t == adLongVarWChar;
}
// Money counts as a number here but adBoolean does not, so a bit column needs its own test.
inline bool isNumericType(int t) {
  return t == adSmallInt || t == adInteger || t == adSingle || t == adDouble || t == adCurrency || t == adDecimal ||
         t == adTinyInt || t == adUnsignedTinyInt || t == adBigInt || t == adNumeric;
}
inline bool isDateType(int t) { return t == adDate || t == adDBDate || t == adDBTime || t == adDBTimeStamp; }
inline bool isBinaryType(int t) { return t == adBinary || t == adVarBinary || t == adLongVarBinary; }

} // namespace qx::db
