zirko_add_fuzz_replay(TARGET portlines CHECK CheckPortLines LIBS zirko_ports)
