#pragma once

#include "tests/invoice_editor/EditorFixture.h"

#include "hostdb/standins/VinculosStandIns.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/DataEdit.h"

#include <QToolButton>

// The editor over the demo invoices, with the linked-record sections'
// stand-in; lookups are answered by choosing a row by a column's value.
class VinculosTest : public EditorTest {
protected:
    void SetUp() override
    {
        hostdb::registerVinculosStandIns();
        EditorTest::SetUp();
    }

    // Executa with bound values.
    void Executa(const QString& sql, std::initializer_list<std::pair<const char*, rtl::Variant>> valores = {})
    {
        db::Params p;
        for (const auto& [nome, valor] : valores)
            p.CreateParam(QString::fromUtf8(nome)).SetValue(valor);
        banco->Execute(sql, p);
    }
    using EditorTest::Executa;

    // A lookup step that chooses the row whose column has the value.
    template <class T>
    static std::function<ui::TModalResult(T&)> Escolhe(const QString& coluna, const rtl::Variant& valor)
    {
        return [coluna, valor](T& f) {
            EXPECT_TRUE(f.Query.Locate(coluna, {valor})) << coluna.toStdString();
            return ui::mrOk;
        };
    }
    // A lookup step that records the offered values of a column and cancels.
    template <class T>
    static std::function<ui::TModalResult(T&)> Lista(const QString& coluna, QStringList& valores)
    {
        return [coluna, &valores](T& f) {
            for (f.Query.First(); !f.Query.Eof(); f.Query.Next())
                valores << f.Query.FieldByName(coluna).AsString();
            return ui::mrCancel;
        };
    }
};
