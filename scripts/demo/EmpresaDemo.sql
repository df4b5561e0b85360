-- The demo company database: a few tables and rows of the kind the business applications keep
-- (customers, items, sales documents and their lines, the application's users).

CREATE TABLE Users (
  CodUsr nvarchar(10) NOT NULL PRIMARY KEY,
  NomeUsr nvarchar(50) NULL,
  ActivoUsr smallint NULL CONSTRAINT DF_Users_ActivoUsr DEFAULT (1)
)
GO
INSERT INTO Users (CodUsr, NomeUsr, ActivoUsr) VALUES ('ADMIN', N'Administrador', 1)
INSERT INTO Users (CodUsr, NomeUsr, ActivoUsr) VALUES ('ANA', N'Ana Marques', 1)
INSERT INTO Users (CodUsr, NomeUsr, ActivoUsr) VALUES ('RUI', N'Rui Teixeira', 0)
GO

CREATE TABLE Clientes (
  CodCli nvarchar(10) NOT NULL PRIMARY KEY,
  NomeCli nvarchar(100) NULL,
  NifCli nvarchar(9) NULL,
  MoradaCli nvarchar(100) NULL,
  LocalidadeCli nvarchar(50) NULL,
  CPostalCli nvarchar(20) NULL,
  TelefoneCli nvarchar(20) NULL,
  ActivoCli smallint NULL CONSTRAINT DF_Clientes_ActivoCli DEFAULT (1)
)
GO
INSERT INTO Clientes VALUES ('C0001', N'Papelaria Central, Lda', '501234567', N'Rua Direita, 12', N'Braga', '4700-321 Braga', '253 000 111', 1)
INSERT INTO Clientes VALUES ('C0002', N'Oficina Auto Sul', '502345678', N'Av. da Liberdade, 230', N'Faro', '8000-123 Faro', '289 000 222', 1)
INSERT INTO Clientes VALUES ('C0003', N'Café Estrela', '503456789', N'Largo do Rossio, 5', N'Évora', '7000-456 Évora', '266 000 333', 1)
INSERT INTO Clientes VALUES ('C0004', N'Construções Vale Verde, SA', '504567890', N'Zona Industrial, Lote 7', N'Leiria', '2400-789 Leiria', '244 000 444', 0)
GO

CREATE TABLE Artigos (
  CodArt nvarchar(15) NOT NULL PRIMARY KEY,
  DescArt nvarchar(100) NULL,
  FamiliaArt nvarchar(10) NULL,
  UnidadeArt nvarchar(5) NULL,
  PvpArt decimal(12, 2) NULL CONSTRAINT DF_Artigos_PvpArt DEFAULT (0),
  StockArt decimal(12, 3) NULL CONSTRAINT DF_Artigos_StockArt DEFAULT (0),
  IvaArt decimal(5, 2) NULL
)
GO
INSERT INTO Artigos VALUES ('PAP-A4-500', N'Papel A4 80g (resma 500 folhas)', 'PAPEL', 'UN', 4.95, 320, 23)
INSERT INTO Artigos VALUES ('ESF-AZ', N'Esferográfica azul', 'ESCRITA', 'UN', 0.45, 1500, 23)
INSERT INTO Artigos VALUES ('OLEO-5W30', N'Óleo de motor 5W30 (5 l)', 'AUTO', 'UN', 32.90, 48, 23)
INSERT INTO Artigos VALUES ('CAFE-1KG', N'Café em grão (1 kg)', 'CAFE', 'KG', 14.80, 75.5, 13)
INSERT INTO Artigos VALUES ('CIM-25', N'Cimento cola (saco 25 kg)', 'CONSTR', 'SC', 7.60, 210, 23)
GO

CREATE TABLE Documentos (
  IdDoc int IDENTITY(1, 1) NOT NULL PRIMARY KEY,
  TipoDoc nvarchar(3) NOT NULL,
  NumDoc int NOT NULL,
  DataDoc datetime NULL,
  CodCli nvarchar(10) NULL,
  TotalDoc decimal(12, 2) NULL CONSTRAINT DF_Documentos_TotalDoc DEFAULT (0),
  CodUsr nvarchar(10) NULL
)
GO
INSERT INTO Documentos (TipoDoc, NumDoc, DataDoc, CodCli, TotalDoc, CodUsr) VALUES ('FT', 1, '2024-01-08', 'C0001', 359.78, 'ANA')
INSERT INTO Documentos (TipoDoc, NumDoc, DataDoc, CodCli, TotalDoc, CodUsr) VALUES ('FT', 2, '2024-01-15', 'C0002', 161.87, 'ANA')
INSERT INTO Documentos (TipoDoc, NumDoc, DataDoc, CodCli, TotalDoc, CodUsr) VALUES ('FT', 3, '2024-02-02', 'C0003', 167.24, 'ADMIN')
INSERT INTO Documentos (TipoDoc, NumDoc, DataDoc, CodCli, TotalDoc, CodUsr) VALUES ('NC', 1, '2024-02-10', 'C0001', -6.09, 'ANA')
GO

CREATE TABLE LinhasDoc (
  IdDoc int NOT NULL,
  Linha smallint NOT NULL,
  CodArt nvarchar(15) NULL,
  Quantidade decimal(12, 3) NULL,
  Preco decimal(12, 2) NULL,
  Iva decimal(5, 2) NULL
)
GO
INSERT INTO LinhasDoc VALUES (1, 1, 'PAP-A4-500', 50, 4.95, 23)
INSERT INTO LinhasDoc VALUES (1, 2, 'ESF-AZ', 100, 0.45, 23)
INSERT INTO LinhasDoc VALUES (2, 1, 'OLEO-5W30', 4, 32.90, 23)
INSERT INTO LinhasDoc VALUES (3, 1, 'CAFE-1KG', 10, 14.80, 13)
INSERT INTO LinhasDoc VALUES (4, 1, 'PAP-A4-500', -1, 4.95, 23)
GO

-- The mail lists of the export dialogs' address picker: a name and a stored SELECT giving TITULO,
-- EMAIL and NOTAS, its apostrophes kept as acute accents as the business applications keep them.
CREATE TABLE EmailsClientes (
  CodCli nvarchar(10) NOT NULL,
  Contacto nvarchar(60) NULL,
  Email nvarchar(100) NULL
)
GO
INSERT INTO EmailsClientes VALUES ('C0001', N'Marta Lopes', N'marta.lopes@papelariacentral.pt')
INSERT INTO EmailsClientes VALUES ('C0001', N'Contabilidade', N'contabilidade@papelariacentral.pt')
INSERT INTO EmailsClientes VALUES ('C0002', N'Jorge Sousa', N'oficina@autosul.pt')
INSERT INTO EmailsClientes VALUES ('C0003', N'Gerência', N'geral@cafeestrela.pt')
INSERT INTO EmailsClientes VALUES ('C0004', N'Obras', N'obras@valeverde.pt')
GO

CREATE TABLE ListaMail (
  IdLista int IDENTITY(1, 1) NOT NULL PRIMARY KEY,
  DescLista nvarchar(60) NULL,
  SQLLISTA nvarchar(2000) NULL
)
GO
INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES (N'Clientes activos', N'SELECT C.NomeCli AS TITULO, E.Email AS EMAIL, E.Contacto AS NOTAS FROM Clientes C INNER JOIN EmailsClientes E ON E.CodCli = C.CodCli WHERE C.ActivoCli = 1 ORDER BY C.NomeCli, E.Contacto')
INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES (N'Clientes de Braga', N'SELECT C.NomeCli AS TITULO, E.Email AS EMAIL, E.Contacto AS NOTAS FROM Clientes C INNER JOIN EmailsClientes E ON E.CodCli = C.CodCli WHERE C.LocalidadeCli = ´Braga´')
INSERT INTO ListaMail (DescLista, SQLLISTA) VALUES (N'Todos os contactos', N'SELECT E.Contacto AS TITULO, E.Email AS EMAIL, C.NomeCli AS NOTAS FROM EmailsClientes E LEFT JOIN Clientes C ON C.CodCli = E.CodCli ORDER BY E.Contacto')
GO
