#pragma once

class EdocManagerCore;
class TDownloadPdfEdoc;
struct TPoliticaImpressaoNFe;

// The NFS-e of the print run go through the document-manager service: the
// service prints each on its default printer, or gives its PDF (fetched by
// `download` to "<temp>/<number>.pdf"); a refusal ends the run.
void PoliticaImpressaoNFSe(EdocManagerCore& nucleo, TDownloadPdfEdoc& download,
                           TPoliticaImpressaoNFe& politica);
