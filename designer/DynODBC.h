#pragma once

#include "framework/BaseSet.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The driver's SQL data types of a described column.
enum : short {
    SQL_UNKNOWN_TYPE = 0,
    SQL_CHAR = 1,
    SQL_NUMERIC = 2,
    SQL_DECIMAL = 3,
    SQL_INTEGER = 4,
    SQL_SMALLINT = 5,
    SQL_FLOAT = 6,
    SQL_REAL = 7,
    SQL_DOUBLE = 8,
    SQL_DATE = 9,
    SQL_TIME = 10,
    SQL_TIMESTAMP = 11,
    SQL_VARCHAR = 12,
    SQL_TYPE_DATE = 91,
    SQL_TYPE_TIME = 92,
    SQL_TYPE_TIMESTAMP = 93,
    SQL_LONGVARCHAR = -1,
    SQL_BINARY = -2,
    SQL_VARBINARY = -3,
    SQL_LONGVARBINARY = -4,
    SQL_BIGINT = -5,
    SQL_TINYINT = -6,
    SQL_BIT = -7,
};

// Type codes of a bound column: how it is stored and exchanged.
enum DynType : int {
    kDynUnsupported = 0,
    kDynBool = 1,
    kDynByte = 2,
    kDynInt = 3,
    kDynLong = 4,
    kDynSingle = 6,
    kDynDouble = 7,
    kDynTime = 8,
    kDynBinary = 9,
    kDynText = 10,
    kDynLongBinary = 11,
    kDynDate = 15,
};
// The type code that binding gives a column of an SQL type (0: not bound).
int DynTypeOf(short sqlType);

// The storage of one bound column.
struct CDynValue {
    bool b = false;
    int i = 0;
    long l = 0;
    double d = 0;
    QString s; // text, long text and dates ("yyyy-mm-dd hh:mm:ss")
    QByteArray bytes;
};

// One result column.
struct CDynField {
    QString m_strName; // inside square brackets
    short m_nSQLType = SQL_UNKNOWN_TYPE;
    quint32 m_nPrecision = 0;
    short m_nScale = 0;
    short m_nNullable = 1;
    void* m_pData = nullptr; // the bound value; null for an unsupported column
    int m_nType = kDynUnsupported;
    int m_nColumn = 0; // position in the result, from 0
    // The table the column comes from (empty for an expression), and whether a long
    // column holds text rather than bytes.
    QString m_strTable;
    bool m_bLongText = false;
    std::unique_ptr<CDynValue> m_value;

    // Gives the field storage for its type code.
    void Allocate();
};

// A record set whose columns are known only at run time: when it opens it describes its
// result and binds each column to storage of a matching type. Read column by column
// with GetFieldInfo/GetFieldText; write with SetFieldText between Edit/AddNew and Update.
//
// A hidden row-identity column of the backend is never offered as a field.
class CDynODBC : public CBaseSet {
public:
    explicit CDynODBC(CDatabase* database = nullptr);
    ~CDynODBC() override;

    void SetSQL(const QString& sql) { m_strSQL = sql; }
    QString GetDefaultSQL() override { return m_strSQL; }
    void SetConnect(const QString& connect) { m_strConnect = connect; }
    QString GetDefaultConnect() const { return m_strConnect; }

    bool Open(unsigned openType = useDefaultType, const QString& sql = QString(), unsigned options = none) override;
    void Close() override;
    void DoFieldExchange(CFieldExchange* pFX) override;

    int GetColumnCount() const { return m_nColumns; }
    // The field of a column; an empty field for an index out of range.
    const CDynField& GetFieldInfo(int index) const;
    // The column's value as text: false for binary columns, for long binary unless asked
    // to read it as text, and for unsupported columns. A null column gives an empty text.
    bool GetFieldText(int index, QString& text, bool longBinaryAsText = false) const;
    // Stores the text into the column, converted by its type (an empty text makes it
    // null); false with *error set when it cannot.
    bool SetFieldText(int index, const QString& text, QString* error = nullptr, bool longBinaryAsText = false);

    // Describes the columns of an SQL text (a SELECT, or a table with an optional
    // condition) without reading its rows; the set stays closed.
    void Describe(const QString& sql);

    // The conversions between a field's storage and text.
    static bool FormatFieldValue(const CDynField& field, bool isNull, QString& text, bool longBinaryAsText);
    static bool ParseFieldValue(CDynField& field, const QString& text, bool& isNull, QString* error, bool longBinaryAsText);

    static inline const QString kUnsupportedMessage = QStringLiteral("Trying to store unsupported field type to data source");
    static inline const QString kInvalidDateMessage = QStringLiteral("Invalid Date.");

protected:
    // Describes the result of the text about to be opened and gives each column storage.
    // Runs before the columns are bound.
    virtual void PreBindFields();
    void BindColumns(CFieldExchange* pFX) override;

private:
    void FreeFields();
    QString DescribeStatement(const QString& text) const;

    int m_nColumns = 0;
    std::vector<CDynField> m_fields;
    QString m_strSQL;
    QString m_strConnect;

    QString m_strOpenText;                            // the text being opened
    bool m_bSelectText = false;                       // a whole SELECT, bound by position
    std::vector<int> m_resultToField;                 // result position -> field index, -1 for a hidden column
    std::vector<std::unique_ptr<CDynValue>> m_hidden; // storage of hidden columns bound by position
};
