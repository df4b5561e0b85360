-- The demo server's master database: the yearly databases of the demo company, as the accounting
-- applications list them (the folder list's default query reads this table).

CREATE TABLE ANOSINFO (
  IdEmpCtb int NOT NULL,
  AnoEmpCtb nvarchar(4) NOT NULL,
  LigacaoCTB nvarchar(50) NULL
)
GO
INSERT INTO ANOSINFO (IdEmpCtb, AnoEmpCtb, LigacaoCTB) VALUES (1, '2024', N'EmpresaDemo')
GO
