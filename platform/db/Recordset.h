#pragma once

#include "Database.h"
#include "RowReader.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

// How a bound member meets its column.
enum class FieldKind {
    Text,     // QString; NULL reads as empty, empty is written as empty text
    Long,     // long
    Int,      // int
    Double,   // double
    Bool,     // bool
    Date,     // QString "yyyy-mm-dd hh:mm:ss"; empty is NULL, the zero date reads as empty
    LongText, // QString; empty is NULL
    Binary,   // QByteArray; empty is NULL
};

class CRecordset;
class CRowReader;

// Collects the bound columns of a record set, in the order the set binds them.
class CFieldExchange {
public:
    void Bind(QAnyStringView column, FieldKind kind, void* member, int maxLength = 255);

private:
    friend class CRecordset;
    explicit CFieldExchange(CRecordset* set) : m_set(set) { }
    CRecordset* m_set;
};

void RFX_Text(CFieldExchange* pFX, QAnyStringView column, QString& value, int maxLength = 255);
void RFX_Long(CFieldExchange* pFX, QAnyStringView column, long& value);
void RFX_Int(CFieldExchange* pFX, QAnyStringView column, int& value);
void RFX_Double(CFieldExchange* pFX, QAnyStringView column, double& value);
void RFX_Bool(CFieldExchange* pFX, QAnyStringView column, bool& value);
void RFX_LongBinary(CFieldExchange* pFX, QAnyStringView column, QByteArray& value);

// One column of a result, as the driver describes it.
struct CColumnInfo {
    QString m_strName;
    QMetaType m_type;
    int m_nLength = -1;
    int m_nPrecision = -1;
    bool m_bNullable = true;
};

// A record set: bound members, one current row, and the add/edit/delete of that row.
// SQL is either a whole SELECT, bound by position, or a table name with optional
// WHERE and ORDER BY, completed to a SELECT of the bound columns. Dynasets and
// snapshots hold their rows once read; forward-only sets stream them. An updatable
// set keeps the stored identity of each row, so Edit and Delete touch exactly that row.
class CRecordset {
public:
    enum OpenType : unsigned { dynaset = 0, snapshot = 1, forwardOnly = 2, useDefaultType = 0xFFFFFFFFu };
    // appendOnly: the set is opened only to add rows; it reads none of the stored ones.
    enum OpenOptions : unsigned { none = 0, readOnly = 4, appendOnly = 8 };

    explicit CRecordset(CDatabase* database = nullptr);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    virtual QString GetDefaultSQL() { return QString(); }
    virtual void DoFieldExchange(CFieldExchange* pFX) = 0;

    // Throws CDBException with the driver's text.
    virtual bool Open(unsigned openType = useDefaultType, const QString& sql = QString(), unsigned options = none);
    virtual void Close();
    bool IsOpen() const { return m_open; }
    void Requery();

    bool IsBOF() const;
    bool IsEOF() const;
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    long GetRecordCount() const;
    bool IsDeleted() const;

    void AddNew();
    void Edit();
    // Writes the pending add or edit; throws CDBException. An edit writes only the changed columns.
    virtual bool Update();
    void CancelUpdate();
    virtual void Delete();
    // Throws CDBException (kind RowChanged) when the current row of an updatable set is no
    // longer stored as it was read (another user deleted or replaced it): what a save of that
    // row, or an edit of it that changes nothing, must refuse.
    void RequireRowStored();
    bool CanUpdate() const;
    bool CanAppend() const { return CanUpdate(); }
    // What the pending add or edit is to write: each column as INSERT and UPDATE name it, with
    // its value; every bound column of an add, the changed ones of an edit, none otherwise.
    std::vector<std::pair<QString, QVariant>> PendingWrites() const;
    bool IsAdding() const { return m_editMode == EditMode::Add; }
    bool IsEditing() const { return m_editMode != EditMode::None; }

    bool IsFieldNull(const void* member) const;
    void SetFieldNull(void* member, bool isNull = true);
    int GetBoundFieldCount() const { return static_cast<int>(m_fields.size()); }

    // The columns of the open result (the stand-in for SQLNumResultCols/SQLDescribeCol).
    const std::vector<CColumnInfo>& GetColumnInfo() const;
    // The statement as sent to the database.
    QString GetSQL() const { return m_sql; }
    QString GetTableName() const { return m_table; }
    // The column an open set binds `member` to, as INSERT and UPDATE write it ("[DeptCode]");
    // empty when the set binds no such member.
    QString GetBoundColumn(const void* member) const;

    CDatabase* m_pDatabase;
    QString m_strFilter;
    QString m_strSort;
    int m_nFields = 0;
    unsigned m_nDefaultType = dynaset;
    // Values bound, in order, to the "?" placeholders of the statement or of m_strFilter.
    QVariantList m_params;
    // Small where the caller knows the set reads a few rows at most (by a key).
    ResultSize m_resultSize = ResultSize::Any;

    // The current value of bound member i (dates in the held text form).
    QVariant GetBoundValue(int index) const;
    // The stored identity of the current row of an updatable set (null otherwise): what
    // tells apart rows whose key columns repeat.
    QVariant GetRowIdentity() const;

    // What opening sets of one class on one connection with one text, filter and sort learns,
    // kept for the next such set (the next employee opened): the bound columns' names, the
    // statement built from them, and the columns its result has. The set's own (Recordset.cpp).
    struct Plan;

protected:
    // Lets a set bind columns that are known only once the result is described.
    virtual void BindColumns(CFieldExchange* pFX) { DoFieldExchange(pFX); }
    // The size of the set when its binding is fixed: DoFieldExchange binds the same columns to
    // the same members of the set itself, in the same order, at every open and whatever the set
    // holds (a binding from a static declaration). Sets of the class opened with one plan then
    // bind once, at the plan's first open; later ones take the members' places from the plan.
    // 0 (the default): the set binds at every open. A class answers for itself only
    // (FixedBindingOf), since a class derived from it may bind otherwise.
    virtual std::size_t FixedBindingSize() const { return 0; }
    template <class Set>
    static std::size_t FixedBindingOf(const Set* set)
    {
        return typeid(*set) == typeid(Set) ? sizeof(Set) : 0;
    }

private:
    friend class CFieldExchange;
    // How bound member i meets its column. `where` is the member's address, or, in a fixed
    // binding that sets of one class share through their plan, its offset in the set.
    struct Field {
        std::intptr_t where;
        FieldKind kind;
        int maxLength;
    };
    using FieldList = std::vector<Field>;
    // The names of bound column i (the set's plan keeps them, in the order of m_fields).
    struct BoundName {
        QString name;      // as bound, e.g. "[e-jobs].[position]"
        QString writeName; // the bare column for INSERT and UPDATE
        FieldKind kind;
    };

    // A row held in memory: its cells (the row identity first when the set is updatable)
    // packed one after another in the set's row store, so that a set of many rows costs
    // about what their values do rather than a variant and an allocation per cell.
    struct Row {
        const char* cells = nullptr;
        quint32 size = 0;
        bool deleted = false;
    };
    // Large blocks the packed rows are copied into, one after another.
    class RowStore {
    public:
        RowStore() = default;
        ~RowStore() { Clear(); }
        RowStore(const RowStore&) = delete;
        RowStore& operator=(const RowStore&) = delete;
        const char* Keep(const char* cells, qsizetype size);
        void Clear();

    private:
        std::vector<std::unique_ptr<char[]>> m_blocks;
        qsizetype m_used = 0;
        qsizetype m_capacity = 0;
        bool m_firstIsSpare = false; // the first block is of the size spare blocks are kept in
    };
    enum class EditMode { None, Add, Edit };
    // A cell of the first row as it was read: what its packed cell would hold. Most sets are read
    // once, shown and closed, so the first row is held as these copies of the values read (a
    // text is shared with its member, not copied) and packed only when a held row is wanted.
    struct ReadCell {
        QString text;
        QByteArray bytes;
        qint64 bits = 0; // a whole number, or a fraction's bits
        char tag = 0;    // as the row store tags its cells
    };
    // The first row's cells while it is not packed, in bound order (the row identity apart).
    class FirstRow {
    public:
        FirstRow() = default;
        ~FirstRow() { Clear(); }
        FirstRow(const FirstRow&) = delete;
        FirstRow& operator=(const FirstRow&) = delete;
        bool Held() const { return m_held; }
        // Room for `count` cells, to be given with Add in order.
        void Start(std::size_t count);
        ReadCell& Add() { return m_cells.emplace_back(); }
        void Finish(QVariant identity);
        const std::vector<ReadCell>& Cells() const { return m_cells; }
        const QVariant& Identity() const { return m_identity; }
        void Clear();

    private:
        std::vector<ReadCell> m_cells;
        QVariant m_identity;
        bool m_held = false;
        static std::vector<std::vector<ReadCell>>* SpareLists();
    };

    void BindField(QAnyStringView column, FieldKind kind, void* member, int maxLength);
    unsigned PlanFlags() const;
    static std::shared_ptr<Plan> FindPlan(const CRecordset& set);
    bool PlanFits(const Plan& plan) const;
    std::shared_ptr<Plan> NewPlan(std::vector<BoundName> names) const;
    void ChoosePlan(std::shared_ptr<Plan> candidate);
    void BuildStatement(Plan& plan) const;
    void UsePlan(std::shared_ptr<Plan> plan);
    void PublishPlan();
    bool UseDescribedColumns(int width);
    void KeepDescription(std::shared_ptr<const std::vector<CColumnInfo>> columns);
    void Execute();
    void FetchNextStreamed();
    void FetchNextNative();
    void ReleaseNative();
    void LoadCurrent();
    void LoadFrom(const Row& row);
    void ReadAllNative(CRowReader& reader);
    void ReadMembers(const CRowReader& reader, FirstRow* keep);
    bool CanHoldFirstRow(int width) const;
    const Row& HeldRow(qsizetype pos);
    // The condition that finds the current row as it was read (its identity, and on SQLite its
    // identifying columns), its values appended to `values`.
    QString CurrentRowAsRead(QVariantList& values);
    QVariant HeldCell(qsizetype pos, int index) const;
    std::unique_ptr<CRowReader> OpenNativeReader();
    void NameWrittenColumns();
    Row PackRow(const std::vector<QVariant>& values);
    static std::vector<QVariant> UnpackRow(const Row& row);
    static QVariant CellValue(const Row& row, int index);
    void AssignMember(std::size_t index, const QVariant& v);
    void ResetMembers();
    QVariant WriteValue(std::size_t index) const;
    std::vector<QVariant> MemberValues() const;
    void RequireUpdatable() const;
    qsizetype FirstLive(qsizetype from, int step) const;

    void* Member(const Field& f) const { return reinterpret_cast<void*>(m_memberBase + f.where); }
    std::shared_ptr<const FieldList> FixedBinding() const;
    void UseFields(std::shared_ptr<const FieldList> fixed);

    FieldList m_ownFields;                          // the fields the set bound itself
    std::shared_ptr<const FieldList> m_fixedFields; // or its plan's fixed binding
    std::span<const Field> m_fields;                // the one of the two in use
    std::intptr_t m_memberBase = 0;                 // added to `where`: the set's address in a fixed binding
    std::vector<char> m_null;                       // whether member i holds NULL
    std::shared_ptr<Plan> m_plan;
    // While the set binds: the plan whose names it is expected to bind, whether it still does,
    // and the names bound when it does not.
    const Plan* m_bindCandidate = nullptr;
    bool m_bindMatching = false;
    std::vector<BoundName> m_boundNames;
    std::shared_ptr<const std::vector<CColumnInfo>> m_columns;
    std::vector<Row> m_rows;
    RowStore m_store;
    FirstRow m_first;                     // m_rows[0] as read, until it is packed
    bool m_streaming = false;             // forward-only: rows are read as the set moves
    std::optional<QSqlQuery> m_stream;    // ... through the driver
    std::unique_ptr<CRowReader> m_native; // ... or through the backend's own client library
    QString m_baseText;
    QString m_sql;
    QString m_table;    // the one table of an updatable set
    QString m_tableRef; // how the statement names it (alias or table)
    int m_offset = 0;   // 1 when the row identity leads each row
    unsigned m_openType = dynaset;
    unsigned m_options = none;
    bool m_open = false;
    qsizetype m_pos = -1;
    long m_streamCount = 0;
    bool m_streamEOF = true;
    EditMode m_editMode = EditMode::None;
    std::vector<QVariant> m_editSnapshot;
    std::vector<QVariant> m_savedMembers;
};
