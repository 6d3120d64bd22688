const consented = () => agreed;
