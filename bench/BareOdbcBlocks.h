#pragma once
// An ODBC result read as the benchmarks' bare sides read it: every column bound as text, a
// block of rows a fetch.
#include <sqlext.h>
#include <vector>

struct BareOdbcTextBlocks {
    static constexpr SQLULEN kRows = 256;
    static constexpr SQLLEN kWidth = 256;

    SQLSMALLINT columns = 0;
    std::vector<std::vector<char>> data;
    std::vector<std::vector<SQLLEN>> ind;
    SQLULEN fetched = 0; // rows in the last block fetched

    // Binds every column of the executed `stmt`. The blocks must stay where they are while
    // the statement is read.
    void Bind(SQLHSTMT stmt)
    {
        SQLNumResultCols(stmt, &columns);
        data.assign(std::size_t(columns), std::vector<char>(kRows * kWidth));
        ind.assign(std::size_t(columns), std::vector<SQLLEN>(kRows));
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRows), 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        for (SQLSMALLINT c = 0; c < columns; ++c)
            SQLBindCol(stmt, SQLUSMALLINT(c + 1), SQL_C_CHAR, data[c].data(), kWidth, ind[c].data());
    }

    // Row `r` of the block's column `c`: its text, and through `length` how long it is; null
    // for a NULL.
    const char* Cell(SQLSMALLINT c, SQLULEN r, SQLLEN* length) const
    {
        const SQLLEN n = ind[c][r];
        if (n == SQL_NULL_DATA)
            return nullptr;
        *length = n < kWidth ? n : kWidth - 1;
        return data[c].data() + r * kWidth;
    }
};
