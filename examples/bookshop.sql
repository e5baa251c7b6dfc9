-- A small bookshop: the sample data source that ./run --sample opens.
CREATE TABLE authors (
  author_id INTEGER PRIMARY KEY,
  name VARCHAR(60) NOT NULL,
  country VARCHAR(40)
);

CREATE TABLE books (
  book_id INTEGER PRIMARY KEY,
  title VARCHAR(100) NOT NULL,
  author_id INTEGER NOT NULL REFERENCES authors (author_id),
  published INTEGER,
  price DECIMAL(6, 2),
  in_stock INTEGER NOT NULL DEFAULT 0
);

INSERT INTO authors (author_id, name, country) VALUES
  (1, 'Jane Austen', 'England'),
  (2, 'Mark Twain', 'United States'),
  (3, 'Leo Tolstoy', 'Russia'),
  (4, 'Mary Shelley', 'England'),
  (5, 'Jules Verne', 'France'),
  (6, 'Herman Melville', 'United States');

INSERT INTO books (book_id, title, author_id, published, price, in_stock) VALUES
  (1, 'Pride and Prejudice', 1, 1813, 8.50, 12),
  (2, 'Emma', 1, 1815, 7.95, 4),
  (3, 'The Adventures of Tom Sawyer', 2, 1876, 6.50, 9),
  (4, 'Adventures of Huckleberry Finn', 2, 1884, 7.25, 0),
  (5, 'War and Peace', 3, 1869, 14.00, 3),
  (6, 'Anna Karenina', 3, 1878, 11.50, 5),
  (7, 'Frankenstein', 4, 1818, 6.95, 7),
  (8, 'Twenty Thousand Leagues Under the Seas', 5, 1870, 8.25, 2),
  (9, 'Around the World in Eighty Days', 5, 1872, 6.75, 11),
  (10, 'Moby-Dick', 6, 1851, 9.99, 6);
