#pragma once

#include "module/framework/C_Filter.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

class QLineEdit;

// "Informe Chave NFSe": the verification key of an NFS-e that the city's
// service accepted without returning it, typed from the city's portal and
// written into the NFS-e component's own database ("EdocNFSe", table
// "TspdNFSe"), after which the manager resolves the note again.
//
// That database is a connection of its own, named by the setting
// "EdocNFSe/Banco" (or KORDA_EDOC_NFSE_BANCO): the connection parameters,
// "PATH=<file>" for the embedded one. The city code written into the
// protocol is the setting "EdocNFSe/CodigoMunicipio" (or
// KORDA_NFSE_CODIGO_MUNICIPIO), "2705101" when unset.
class TF_eDocSetaChaveNFSe : public TFilter {
    Q_OBJECT
public:
    explicit TF_eDocSetaChaveNFSe(QWidget* AOwner = nullptr);

    QLineEdit* edChave = nullptr;
    QLineEdit* edNFSe = nullptr; // filled by the caller with the note's number
    db::Database Database1;
    db::Query Q_SetaChave;

    void B_OKClick(QObject* Sender) override;
};

QString CodigoMunicipioNFSe();
QString ParametrosBancoNFSe();
