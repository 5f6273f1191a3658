#pragma once

#include "module/framework/U_RotinasGlobais_Anexos.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QObject>
#include <QPointer>

class QAction;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Anexos_Novo;

namespace ui {
class DataGrid;
}

// The tab "Anexos" (tabAnexos): the invoice's own attachments
// (KORDA_MAT.NOTA_ENTRADA_ANEXOS, TIPO "N") together with those of its payable
// titles (TIPO "T", read only here), kept by TF_Nota_Entrada_Detalhe_Anexos_Novo.
// A stored file is opened through a temporary copy that goes when the editor
// closes.
class TNota_Entrada_Anexos : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Anexos(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Anexos() override;

    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    // The link of the "Arquivo" column: opens the current row's file.
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
    // The show: the attachment list.
    void Vincula();
    // The tab was activated, or the row changed: change and delete only on the
    // invoice's own attachments, and never on a closed, cancelled or denied
    // invoice (nor one awaiting analysis, when the tab is shown).
    void HabilitaBotoes(bool NaAba = true);
    // The editor closes: the temporary copies go.
    void RemoveCopias();

    // Inside the attachment form's save: the chosen file's content.
    void GravaArquivo();

    QToolButton* B_AdicionaAnexos = nullptr;
    QToolButton* B_ModificaAnexos = nullptr;
    QToolButton* B_ExcluiAnexos = nullptr;
    QAction* MenuItem18 = nullptr;
    QAction* MenuItem19 = nullptr;
    QAction* MenuItem20 = nullptr;
    ui::DataGrid* grd_Anexos = nullptr;

    db::Query Q_NotaEntradaAnexos;
    db::UpdateSql UPD_NotaEntradaAnexos;
    db::DataSource DS_NotaEntradaAnexos;

    TF_Nota_Entrada_Detalhe_Anexos_Novo* Formulario() const { return m_form; }
    const TCopiasAnexos& Copias() const { return m_copias; }

private:
    void CriaConsultas();
    void CriaControles();
    void Reabre();
    void GravaCabecalho();
    bool LinhaDaNota() const;
    db::Query& Nota() const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    QPointer<ui::DataGrid> m_grade;
    TF_Nota_Entrada_Detalhe_Anexos_Novo* m_form = nullptr;
    TCopiasAnexos m_copias;
};
