/*
 * Supplies tests with an in-memory dataset and a DataSource over it, rebuilt in SetUp() for every
 * test. Fields are defined first, then the dataset is created, then three records are posted
 * through add(), leaving the cursor on the first.
 */
#pragma once

#include "tests/ui/UiTest.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"

#include <memory>

// A memory table of invoices with a data source, per test.
class DataTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        table.AddField(QStringLiteral("ID"), db::FieldType::Integer);
        table.AddField(QStringLiteral("NOME"), db::FieldType::String, 10);
        table.AddField(QStringLiteral("VALOR"), db::FieldType::Float);
        table.AddField(QStringLiteral("ATIVO"), db::FieldType::String, 1);
        table.AddField(QStringLiteral("EMISSAO"), db::FieldType::DateTime);
        table.AddField(QStringLiteral("CHAVE"), db::FieldType::String, 44);
        table.CreateDataSet();
        add(1, u"Parafuso", 10.5, u"S", 45000);
        add(2, u"Porca", 2.25, u"N", 45001);
        add(3, u"Arruela", 7, u"S", 45002);
        // Appending leaves the cursor on the last record; tests count on starting at ID 1, the
        // grid's top row.
        table.First();
    }

    // Appends and posts one record. CHAVE is not set here.
    void add(int id, const char16_t* nome, double valor, const char16_t* ativo, double emissao)
    {
        table.Append();
        table.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        table.FieldByName(QStringLiteral("NOME")).SetAsString(QString::fromUtf16(nome));
        table.FieldByName(QStringLiteral("VALOR")).SetAsFloat(valor);
        table.FieldByName(QStringLiteral("ATIVO")).SetAsString(QString::fromUtf16(ativo));
        table.FieldByName(QStringLiteral("EMISSAO")).SetAsDateTime(emissao);
        table.Post();
    }

    // Gives the field itself, so reads and writes apply to the table's current record.
    db::Field& field(const char* name) { return table.FieldByName(QString::fromUtf8(name)); }

    // Must stay declared before source, which takes its address and is destroyed first.
    db::MemDataset table;
    db::DataSource source{&table};
};
