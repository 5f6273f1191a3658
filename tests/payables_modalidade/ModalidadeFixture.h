#pragma once

#include "hostdb/CodBarDemoData.h"
#include "hostdb/ModalidadeDemoData.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/GTest.h"
#include "tests/payables/TituloFixture.h"

// The demo titles with the modality rows of 1520/2 (Bradesco CNAB 240
// credit 3000, Itaú credit 2000, Bradesco PIX by e-mail key 1000), the
// title list unshown and its editor's modality rows.
class ModalidadeTest : public TituloTest {
public:
    void SetUp() override
    {
        TituloTest::SetUp();
        hostdb::fillModalidadeDemoData(*banco);
        hostdb::fillCodBarDemoData(*banco);
    }

    TTitulo_Pagar_Modalidade& M() { return *lista->Detalhe()->Modalidades; }
    db::Query& QM() { return M().Q_Titulo_Modalidade; }
    db::Field& FM(const char* nome) { return QM().FieldByName(QString::fromUtf8(nome)); }
    TF_Titulo_Pagar_Detalhe_Modalidade& Form() { return *M().Formulario(); }

    // The editor's opening of a title in edit mode, with its rows.
    void AbreTitulo(const QString& numero)
    {
        AbreChave(rtl::Variant(Chave(numero)));
        Q().Edit();
        M().Abre();
    }

    // A new row of title 1520/2 paid by Bradesco PAGFOR, its tab shown.
    TF_Titulo_Pagar_Detalhe_Modalidade& NovaLinhaPagFor()
    {
        AbreTitulo(u"1520/2"_s);
        TF_Titulo_Pagar_Detalhe_Modalidade& f = Form();
        f.leiaute_pagfor = QString();
        QM().Append();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(237);
        f.MostraTabBanco();
        return f;
    }

    // Moves to the row of the given paying bank and modality.
    void VaiPara(int bancoPagador, const QString& modalidade)
    {
        ASSERT_TRUE(QM().Locate(u"CODIGO_BANCO_MODALIDADE;MODALIDADE_PAGAMENTO"_s,
                                {rtl::Variant(bancoPagador), rtl::Variant(modalidade)}));
    }

    // A post of the current row: false when a check refused it.
    bool Posta()
    {
        try {
            QM().Post();
            return true;
        } catch (const rtl::AbortException&) {
            return false;
        }
    }

    // The names of the bank tabs shown.
    QStringList AbasVisiveis()
    {
        QStringList abas;
        ui::PageControl* p = Form().PageControl1;
        for (int i = 0; i < p->count(); ++i)
            if (p->isTabVisible(i))
                abas << p->widget(i)->objectName();
        return abas;
    }

    QStringList FolhasVisiveis(const QString& paginas)
    {
        QStringList folhas;
        auto* p = Form().findControl<ui::PageControl>(paginas);
        for (int i = 0; i < p->count(); ++i)
            if (p->isTabVisible(i))
                folhas << p->widget(i)->objectName();
        return folhas;
    }
};
