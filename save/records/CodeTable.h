#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The names of a coded field's codes, made from the record model's own table: the code each
// name stores, and the codes shown under that name. For the catalogue, the dump and the
// assignments of the command line; the pages use the model's tables directly.
class TCodeTable {
public:
    struct Row {
        QString name;
        int stored;            // the code that choosing this name stores
        QList<int> shownCodes; // the codes shown under this name, `stored` among them
    };

    TCodeTable(QList<Row> rows, QString otherCodesName = {});

    const QList<Row>& rows() const { return rows_; }
    // The row that shows a stored code: the one code-to-row lookup of the table.
    std::optional<int> rowOf(int code) const;
    // The name of the codes no row shows, if the table names them (empty if it does not).
    const QString& otherCodesName() const { return otherCodesName_; }
    // The name the page shows for a stored code; none for a code outside the table, unless
    // the table names every other code too (the natives' unit kinds).
    std::optional<QString> nameOf(int code) const;
    // The row whose name equals `name` letter for letter.
    std::optional<int> rowNamed(QStringView name) const;
    QStringList names() const;

private:
    QList<Row> rows_;
    QString otherCodesName_;
    QList<std::pair<int, int>> rowsByCode_; // (shown code, row), in the order of the codes
};
