#pragma once

#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <QStringList>

class QTabWidget;
class TF_Dados_XML_Novo;

// "Importação de XML": the mapping form of the first layouts, NF-e 2.00 and
// CT-e 1.04, on the same engine under the first generation's rules. It takes
// the kind of the document and the company from the XML import dialog,
// which must exist while it works (index 0 of its choice is an NF-e, any
// other a CT-e), loads the document when shown and, saved, closes without
// handing the invoice to the editor. Its second tab lists the items of the
// purchase orders the user linked.
class TF_Nota_Entrada_DE_PARA_Produtos : public TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos(QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_DE_PARA_Produtos() override;

    // The public properties; nothing in the form reads the first four.
    QString ChaveNFe, UsuarioInvoice, SenhaInvoice, UrlWebService;

    QTabWidget* pgcItens = nullptr;
    QWidget *tabItensNota = nullptr, *tabItensCompra = nullptr;
    ui::DataGrid* grdItensCompra = nullptr;
    // The items of the linked orders (key 0 of KORDA.CLAUSULA_IN).
    db::Query qryItensCompra;

    // The dialog the form follows; raises when there is none.
    static TF_Dados_XML_Novo& Dialogo();
    static bool DialogoEmCTe();
    // Puts the dialog on a document of this kind (0 NF-e, 1 CT-e) and
    // company, as a caller that did not open it (the Deruv UVa batch) must
    // before binding.
    static void PreparaDialogo(int Tipo, const rtl::Variant& Empresa);

    // Binds the document of XMLDocument1 by the dialog's choice, for the
    // dialog's company, and hands the recipient's tax number to the dialog.
    void ExecutaWS();
    // The kind is the dialog's, whatever the caller names.
    void ExecutaWS(const QString& sEspecie) override;
    void FormShow(QObject* Sender) override;
    void AtualizaTela() override;
    // No hand-over: the saved invoice is left for the workspace's list.
    void LigaEntrega() override;
    void B_GravaClick(QObject* Sender) override;
    // "&Imprimir Divergencias": the earlier forms' report, for the dialog's company.
    void B_NovoClick(QObject* Sender) override;
    void AtualizaItensCompra();

private:
    QStringList m_ordensListadas;
    std::unique_ptr<db::DataSource> DS_ItensCompra;
};

// "NFe" or "CTe": the kind of the last document any instance loaded.
extern QString TipoDocumentoXML;
// The instance the Deruv UVa batch drives.
extern TF_Nota_Entrada_DE_PARA_Produtos* F_Nota_Entrada_DE_PARA_Produtos;
