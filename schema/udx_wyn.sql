-- UDX_WYN: result tables ANALIZA_<id> are created by the analysis engine at
-- run time; the database starts empty, with Polish collation for texts.

ALTER CHARACTER SET WIN1250 SET DEFAULT COLLATION PXW_PLK;
