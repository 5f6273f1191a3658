/*
 * Lists an invoice's attachments and opens the one whose link is clicked. The constructor only
 * prepares the query and the grid; Abre must then supply the invoice number before there are rows
 * to show. A click makes its row current and passes that row's TIPO and ID_ANEXO to the caller's
 * TCopiasAnexos, which is held by reference and must outlive the form.
 */
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_Anexos.h"
#include "platform/ui/DataGrid.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(
    TCopiasAnexos& Copias, QWidget* AOwner)
    : ui::Form(AOwner)
    , m_copias(Copias)
{
    setObjectName(u"F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"_s);
    setWindowTitle(u"Anexos da Nota de Entrada"_s);
    Q_NotaEntradaAnexos.Name = u"Q_NotaEntradaAnexos"_s;
    Q_NotaEntradaAnexos.SetDatabase(&DataModule_Library->Database1);
    Q_NotaEntradaAnexos.SQL.SetText(QString::fromUtf16(SQLAnexosNotaEntrada));
    DS_NotaEntradaAnexos.SetDataSet(&Q_NotaEntradaAnexos);
    cxGridAnexos = new ui::DataGrid(this);
    cxGridAnexos->setObjectName(u"cxGridAnexos"_s);
    cxGridAnexos->addColumn(u"ORIGEM"_s, u"Origem"_s, 140);
    cxGridAnexos->addColumn(u"DESCRICAO"_s, u"Descrição"_s, 260);
    ui::GridColumn arquivo;
    arquivo.FieldName = u"NOME_ARQUIVO"_s;
    arquivo.Caption = u"Arquivo"_s;
    arquivo.Kind = ui::ColumnKind::HyperLink;
    arquivo.Width = 200;
    cxGridAnexos->addColumn(arquivo);
    cxGridAnexos->setDataSource(&DS_NotaEntradaAnexos);
    cxGridAnexos->OnLinkClick = [this](ui::DataGrid* grade, int linha, int) {
        // The handler below reads the current record, not the clicked row, so the two have to
        // agree first.
        grade->model()->setCurrentRow(linha);
        cxGridAnexosNOME_ARQUIVOPropertiesStartClick();
    };
    (new QVBoxLayout(this))->addWidget(cxGridAnexos);
    resize(640, 320);
}

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada()
{
    // The grid shows the data source, a member: it goes first.
    delete cxGridAnexos;
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::Abre(const rtl::Variant& SequencialNotaEntrada)
{
    // Closing first lets the same form be reused for another invoice, since the parameter is read
    // on opening.
    Q_NotaEntradaAnexos.Close();
    Q_NotaEntradaAnexos.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(SequencialNotaEntrada);
    Q_NotaEntradaAnexos.Open();
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::cxGridAnexosNOME_ARQUIVOPropertiesStartClick()
{
    if (!Q_NotaEntradaAnexos.Active() || Q_NotaEntradaAnexos.IsEmpty())
        return;
    // TIPO travels with the key because the list mixes attachments of more than one origin.
    m_copias.AbreAnexo(DataModule_Library->Database1, Q_NotaEntradaAnexos.FieldByName(u"TIPO"_s).AsString(),
                       Q_NotaEntradaAnexos.FieldByName(u"ID_ANEXO"_s).Value());
}
